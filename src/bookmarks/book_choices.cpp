#include "bookmarks/book_choices.h"

#include <optional>

namespace pagora {
namespace {

constexpr char kSeparator = '\t';

void appendEscaped(Text& out, std::string_view field) {
    for (const char c : field) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
}

// The field at `line`'s start up to the next separator (or the end), with its
// escapes undone; false for an escape that is not one of ours. `line` moves
// past the field and its separator; `last` tells whether one followed.
bool takeField(std::string_view& line, Text& field, bool& last) {
    field.clear();
    size_t i = 0;
    for (; i < line.size() && line[i] != kSeparator; ++i) {
        if (line[i] != '\\') {
            field += line[i];
            continue;
        }
        if (++i == line.size()) return false;
        switch (line[i]) {
            case 't':
                field += '\t';
                break;
            case 'r':
                field += '\r';
                break;
            case 'n':
                field += '\n';
                break;
            case '\\':
                field += '\\';
                break;
            default:
                return false;
        }
    }
    last = i == line.size();
    line.remove_prefix(last ? i : i + 1);
    return true;
}

std::optional<std::vector<Text>> readLines(Files& files, const Text& file) {
    if (!files.exists(file)) return std::vector<Text>();
    const std::optional<std::string> bytes = files.readAll(file);
    if (!bytes) return std::nullopt;
    return bookChoiceLinesOf(*bytes);
}

}  // namespace

Text bookChoicesFilePath(const Files& files) {
    return files.runDirectory() + "/BookChoices.lst";
}

Text bookChoiceLine(const BookChoice& choice) {
    Text line;
    appendEscaped(line, choice.key);
    line += kSeparator;
    appendEscaped(line, choice.value);
    line += kSeparator;
    appendEscaped(line, choice.book);
    return line;
}

bool parseBookChoiceLine(std::string_view line, BookChoice& choice) {
    bool last = false;
    if (!takeField(line, choice.key, last) || last) return false;
    if (!takeField(line, choice.value, last) || last) return false;
    if (!takeField(line, choice.book, last) || !last) return false;
    return !choice.key.empty() && !choice.value.empty() && !choice.book.empty();
}

std::vector<Text> bookChoiceLinesOf(std::string_view bytes) {
    std::vector<Text> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t stop = bytes.find('\n', start);
        if (stop == std::string_view::npos) stop = bytes.size();
        size_t end = stop;
        if (end > start && bytes[end - 1] == '\r') --end;
        if (end > start) lines.emplace_back(bytes.substr(start, end - start));
        start = stop + 1;
    }
    return lines;
}

Text readBookChoice(Files& files, const Text& file, const Text& book, const Text& key) {
    const std::optional<std::vector<Text>> lines = readLines(files, file);
    if (!lines) return {};
    BookChoice choice;
    for (const Text& line : *lines)
        if (parseBookChoiceLine(line, choice) && choice.book == book && choice.key == key)
            return choice.value;
    return {};
}

bool storeBookChoice(Files& files, const Text& file, const Text& book, const Text& key,
                     const Text& value) {
    if (book.empty() || key.empty()) return false;
    // A file that is there but cannot be read holds choices this reader never
    // saw: it is not replaced.
    const std::optional<std::vector<Text>> lines = readLines(files, file);
    if (!lines) return false;
    std::vector<Text> kept;
    bool placed = false;
    BookChoice choice;
    for (const Text& line : *lines) {
        if (!parseBookChoiceLine(line, choice) || choice.book != book || choice.key != key) {
            kept.push_back(line);
        } else if (!placed && !value.empty()) {
            kept.push_back(bookChoiceLine({key, value, book}));  // in its old place
            placed = true;
        }
    }
    if (!placed && !value.empty()) kept.push_back(bookChoiceLine({key, value, book}));
    if (kept == *lines) return true;  // nothing changes: no write
    std::string bytes;
    for (const Text& line : kept) bytes += line + "\r\n";
    return files.replaceAll(file, bytes);
}

}  // namespace pagora
