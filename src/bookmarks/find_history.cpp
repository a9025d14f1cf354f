/*
 * Keeps the search list as file bytes. findHistoryWith turns the old bytes and a new key into new
 * bytes, and keepFindHistory runs it inside files.rewrite, then parses what it wrote, so the list
 * it returns matches the file.
 */
#include "bookmarks/find_history.h"

#include <algorithm>

namespace pagora {
namespace {

// Keeps the first occurrence of each line, in order; later copies are dropped.
std::vector<Text> withoutRepeats(const std::vector<Text>& lines) {
    std::vector<Text> searches;
    for (const Text& line : lines)
        if (std::find(searches.begin(), searches.end(), line) == searches.end())
            searches.push_back(line);
    return searches;
}

}  // namespace

Text findHistoryPath(const Files& files) {
    return files.runDirectory() + "/FindHistory.lst";
}

std::vector<Text> findHistoryOf(std::string_view bytes) {
    return withoutRepeats(listLinesOf(bytes, kFindHistoryBounds));
}

std::string findHistoryWith(const std::optional<std::string>& bytes, const Text& key) {
    std::vector<Text> searches = bytes ? findHistoryOf(*bytes) : std::vector<Text>();
    // Every copy of key is removed before it goes first, so a repeat moves up: [a, b, c] with b
    // gives [b, a, c].
    std::erase(searches, key);
    searches.insert(searches.begin(), key);
    // Beyond ten entries, the oldest are dropped.
    if (searches.size() > kFindHistoryLength) searches.resize(kFindHistoryLength);
    std::string out;
    for (const Text& line : searches) out += line + "\r\n";
    return out;
}

std::vector<Text> readFindHistory(const Files& files) {
    const auto lines = readListFile(files, findHistoryPath(files), kFindHistoryBounds);
    return lines ? withoutRepeats(*lines) : std::vector<Text>();
}

std::optional<std::vector<Text>> keepFindHistory(Files& files, const Text& key) {
    std::string written;
    if (!files.rewrite(findHistoryPath(files), [&](const std::optional<std::string>& bytes) {
            written = findHistoryWith(bytes, key);
            return written;
        }))
        return std::nullopt;
    return findHistoryOf(written);
}

}  // namespace pagora
