/*
 * Keeps per-book choices as lines of three tab-separated fields (key, value, book path), with
 * backslash escapes so that no field can split a line or a field. bookChoiceLine and
 * parseBookChoiceLine undo each other through appendEscaped and takeField. bookChoicesWith
 * rebuilds the whole file from its old lines. storeBookChoice runs that rebuild inside
 * files.changeLocked. bookChoiceOf and keepBookChoice add the unkept map, which overrides the file
 * for the rest of the run whenever a write fails.
 */
#include "bookmarks/book_choices.h"

#include <optional>

namespace pagora {
namespace {

constexpr char kSeparator = '\t';

// The backslash is escaped too, so takeField can read every escape one way only: a field holding
// a, TAB, b becomes the four bytes a, backslash, t, b.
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
        // A backslash at the very end of the line has nothing to escape, so the line does not
        // parse.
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
    // On "k TAB v", the first call stops at i = 1 with last false and leaves "v". The next call
    // reaches the end, sets last true and leaves an empty line.
    last = i == line.size();
    line.remove_prefix(last ? i : i + 1);
    return true;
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
    // Both separators must be there and a third must not, so two fields or four fields both fail.
    if (!takeField(line, choice.key, last) || last) return false;
    if (!takeField(line, choice.value, last) || last) return false;
    if (!takeField(line, choice.book, last) || !last) return false;
    // A line with an empty field does not parse and is kept as text.
    return !choice.key.empty() && !choice.value.empty() && !choice.book.empty();
}

std::vector<Text> bookChoiceLinesOf(std::string_view bytes) {
    return listLinesOf(bytes, kUnboundedList);
}

Text readBookChoice(Files& files, const Text& file, const Text& book, const Text& key) {
    const std::optional<std::vector<Text>> lines = readListFile(files, file, kBookChoiceBounds);
    if (!lines) return {};
    BookChoice choice;
    for (const Text& line : *lines)
        if (parseBookChoiceLine(line, choice) && choice.book == book && choice.key == key)
            return choice.value;
    return {};
}

std::optional<std::string> bookChoicesWith(const std::optional<std::string>& bytes,
                                           const BookChoice& choice) {
    const std::vector<Text> lines = bytes ? bookChoiceLinesOf(*bytes) : std::vector<Text>();
    std::vector<Text> kept;
    bool placed = false;
    BookChoice old;
    for (const Text& line : lines) {
        if (!parseBookChoiceLine(line, old) || old.book != choice.book || old.key != choice.key) {
            kept.push_back(line);
        } else if (!placed && !choice.value.empty()) {
            kept.push_back(bookChoiceLine(choice));  // in its old place
            placed = true;
        }
    }
    if (!placed && !choice.value.empty()) kept.push_back(bookChoiceLine(choice));
    // For example, forgetting a choice that was never stored leaves kept equal to lines, and
    // changeLocked gets no bytes to write.
    if (kept == lines) return std::nullopt;  // nothing changes: no write
    std::string out;
    for (const Text& line : kept) out += line + "\r\n";
    return out;
}

bool storeBookChoice(Files& files, const Text& file, const Text& book, const Text& key,
                     const Text& value) {
    // An empty book or key is refused before the file is locked or read.
    if (book.empty() || key.empty()) return false;
    // Under the file's lock, read afresh: another reader's choices stay.
    return files.changeLocked(file, [&](const std::optional<std::string>& bytes) {
        return bookChoicesWith(bytes, {key, value, book});
    }) != FileChange::Failed;
}

Text bookChoiceOf(Files& files, const UnkeptChoices& unkept, const Text& book,
                  std::string_view key) {
    // A value that failed to be written this run wins over the file, even an empty one.
    if (const auto it = unkept.find({book, Text(key)}); it != unkept.end()) return it->second;
    return readBookChoice(files, bookChoicesFilePath(files), book, Text(key));
}

FileFault keepBookChoice(Files& files, UnkeptChoices& unkept, const Text& book,
                         std::string_view key, const Text& value) {
    if (storeBookChoice(files, bookChoicesFilePath(files), book, Text(key), value)) {
        // Once written, the pending value is dropped, so later reads come from the file.
        unkept.erase({book, Text(key)});
        return FileFault::None;
    }
    // An empty value is held too, so the choice stays forgotten for this run.
    unkept[{book, Text(key)}] = value;
    return files.lastFault();
}

}  // namespace pagora
