#pragma once
// Finding every match of the chapter expression in a text. Pure functions;
// any thread may call them, each with the compiled expression it is given.
#include <atomic>
#include <boost/regex.hpp>
#include <cstddef>
#include <string_view>
#include <vector>

namespace pagora {

// One match: 0-based byte offset and length in the searched text.
struct ChapterMatch {
    size_t offset = 0;
    size_t length = 0;
    bool operator==(const ChapterMatch&) const = default;
};

// All non-overlapping matches, left to right, the plain way: search from the
// start, then again from the end of each match (one byte further after an
// empty match). A match that would begin inside a four-byte sequence is none
// (the search goes on from the byte after its start). The reference the fast search is held to;
// slow on a large book.
std::vector<ChapterMatch> searchChaptersPlain(std::string_view text, const boost::regex& pattern);

// Exactly the matches of searchChaptersPlain for the chapter expression, found
// by trying it only where one of its matches can begin: at the bytes B5 DA
// (第), at "(", and up to 12 bytes before a "." that is followed by a separator
// byte. `pattern` must be compileChapterPattern(). When `stop` becomes true the
// search ends early and its result is incomplete.
std::vector<ChapterMatch> searchChapters(std::string_view text, const boost::regex& pattern,
                                         const std::atomic<bool>* stop = nullptr);

}  // namespace pagora
