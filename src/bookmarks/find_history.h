#pragma once
// The last searches of 查找, kept between runs in FindHistory.lst beside
// Bookmark.lst: one a line, newest first, code page 936, CR LF. Readers that
// share the folder each put their search first under the file's lock, so
// none loses another's. UI thread.
#include <optional>
#include <string>
#include <vector>

#include "toolkit/list_file.h"
#include "toolkit/services.h"

namespace pagora {

// How many searches are kept.
inline constexpr size_t kFindHistoryLength = 10;
// The longest text 查找 looks for, in characters; a longer one is refused.
inline constexpr size_t kMostFindChars = 1000;
// A line holds one search: at most four bytes a character.
inline constexpr ListBounds kFindHistoryBounds{4 * kMostFindChars, kFindHistoryLength, 64 * 1024};

// The run directory followed by "/FindHistory.lst".
Text findHistoryPath(const Files& files);

// The searches of the file's bytes, newest first, without repeats.
std::vector<Text> findHistoryOf(std::string_view bytes);
// The file's bytes once `key` is put first in `bytes` (nothing for a missing file).
std::string findHistoryWith(const std::optional<std::string>& bytes, const Text& key);

// The searches the file holds; none when it is missing or unreadable.
std::vector<Text> readFindHistory(const Files& files);
// Puts `key` first in the file under its lock. The searches it holds
// afterwards, or nothing when it could not be written (files.lastFault says why).
std::optional<std::vector<Text>> keepFindHistory(Files& files, const Text& key);

}  // namespace pagora
