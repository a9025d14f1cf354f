#include "bookmarks/bookmark_file.h"

namespace pagora {
namespace {

// True when `bytes` holds only blanks: 20 and the full-width A1 A1.
bool blankOnly(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = uint8_t(bytes[i]);
        if (byte == 0x20) continue;
        if (byte == 0xA1 && i + 1 < bytes.size() && uint8_t(bytes[i + 1]) == 0xA1) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// The line end the file uses: CR LF when it holds one, else LF, else CR.
std::string_view lineEndOf(std::string_view bytes) {
    if (bytes.find("\r\n") != std::string_view::npos) return "\r\n";
    if (bytes.find('\n') != std::string_view::npos) return "\n";
    return "\r";
}

}  // namespace

Text bookmarkFilePath(const Files& files) {
    return files.runDirectory() + "/Bookmark.lst";
}

std::optional<std::vector<Text>> bookmarkLinesOf(std::string_view bytes) {
    if (blankOnly(bytes)) return std::nullopt;
    // Cut byte by byte, not with splitText: a line end is never the second
    // byte of a two-byte character (those are 40..FE), and a stray lead byte
    // before a line end must not swallow it.
    const std::string_view end = lineEndOf(bytes);
    std::vector<Text> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t stop = bytes.find(end, start);
        if (stop == std::string_view::npos) stop = bytes.size();
        lines.emplace_back(bytes.substr(start, stop - start));
        start = stop + end.size();
    }
    return lines;
}

std::string bookmarkFileBytes(const std::vector<Text>& lines) {
    size_t size = 0;
    for (const Text& line : lines) size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const Text& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<std::vector<Text>> readBookmarkFile(const Files& files) {
    const std::optional<std::string> bytes = files.readAll(bookmarkFilePath(files));
    if (!bytes) return std::nullopt;
    return bookmarkLinesOf(*bytes);
}

std::optional<std::vector<Text>> changeBookmarkFile(
    Files& files, const std::function<void(std::vector<Text>& lines)>& change) {
    std::vector<Text> lines;
    const FileChange outcome = files.changeLocked(
        bookmarkFilePath(files),
        [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
            lines =
                bytes ? bookmarkLinesOf(*bytes).value_or(std::vector<Text>{}) : std::vector<Text>{};
            change(lines);
            return bookmarkFileBytes(lines);
        });
    if (outcome == FileChange::Failed) return std::nullopt;
    return lines;
}

bool flushBookmarkFile(Files& files, const std::vector<Text>& lines) {
    // The file usually says this already (every opening of the history writes
    // it back unchanged): then nothing is written.
    return files.rewrite(bookmarkFilePath(files), [&](const std::optional<std::string>&) {
        return bookmarkFileBytes(lines);
    });
}

}  // namespace pagora
