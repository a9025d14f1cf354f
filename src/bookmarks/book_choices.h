#pragma once
// What the reader chose for one book (its encoding, its chapter rule...),
// kept in BookChoices.lst beside Bookmark.lst, so that Bookmark.lst keeps its
// format. One line per choice, in code page 936 with CR LF:
//     key TAB value TAB book path
// where a TAB, CR, LF or backslash inside a field is written \t, \r, \n or \\.
// A missing or unreadable file holds no choice; a line that does not parse is
// kept as it is when the file is written again. What is read is bounded
// (kBookChoiceBounds); a change reads the whole file under its lock and keeps
// every line it does not change. UI thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/reader_state.h"
#include "toolkit/list_file.h"
#include "toolkit/services.h"
#include "toolkit/text.h"

namespace pagora {

// The key of a book's encoding (its value: encodingName's text).
inline constexpr std::string_view kEncodingChoiceKey = "encoding";
// The key of a book's chapter rule (its value: the rule's name, or 自动).
inline constexpr std::string_view kChapterRuleChoiceKey = "chapter-rule";

// A line is a key, a value and a path (a path is at most a few kilobytes);
// many thousands of books are more than anyone reads.
inline constexpr ListBounds kBookChoiceBounds{16 * 1024, 20000, 4 * 1024 * 1024};

// The run directory followed by "/BookChoices.lst".
Text bookChoicesFilePath(const Files& files);

// The value stored under `key` for `book` in the choices file `file`; empty
// when there is none (or the file is missing or broken).
Text readBookChoice(Files& files, const Text& file, const Text& book, const Text& key);

// Stores `value` under `key` for `book` in `file`, replacing the one there;
// an empty value forgets it. A read-modify-write under the file's lock (what
// another reader stored meanwhile stays), replaced atomically and only when
// its bytes change; false when it could not be written (the old file is then
// untouched). A file that exists but cannot be read is never replaced.
bool storeBookChoice(Files& files, const Text& file, const Text& book, const Text& key,
                     const Text& value);

// The value under `key` for `book` in the run directory's file, where a
// choice of this run that could not be kept wins.
Text bookChoiceOf(Files& files, const UnkeptChoices& unkept, const Text& book,
                  std::string_view key);
// storeBookChoice into the run directory's file. A choice that cannot be kept
// holds in `unkept` for this run, and why it was not kept is returned;
// FileFault::None when it was kept.
FileFault keepBookChoice(Files& files, UnkeptChoices& unkept, const Text& book,
                         std::string_view key, const Text& value);

// --- The file's format, for its tests and its fuzz target.

struct BookChoice {
    Text key;
    Text value;
    Text book;
    bool operator==(const BookChoice&) const = default;
};
// The line of a choice, without its CR LF.
Text bookChoiceLine(const BookChoice& choice);
// The choice a line holds; false when the line does not parse.
bool parseBookChoiceLine(std::string_view line, BookChoice& choice);
// The lines of the file's bytes (CR LF, or LF from another editor).
std::vector<Text> bookChoiceLinesOf(std::string_view bytes);
// The file's bytes once `choice` is stored in `bytes` (nothing for a missing
// file); an empty value forgets it. No value when nothing changes.
std::optional<std::string> bookChoicesWith(const std::optional<std::string>& bytes,
                                           const BookChoice& choice);

}  // namespace pagora
