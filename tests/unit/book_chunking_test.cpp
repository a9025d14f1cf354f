/*
 * Table-driven checks of how a read buffer is tidied and cut into chunks, and of how page counts
 * and book names are derived from numbers and paths. Each case carries a label or input that is
 * printed when it fails.
 */
#include <gtest/gtest.h>

#include "book/chunking.h"
#include "book/page_table.h"

namespace pagora {
namespace {

TEST(BookChunking, CleanChunkCollapsesLineBreaks) {
    const struct {
        const char* label;
        std::string in, out;
    } cases[] = {
        {"empty", "", ""},
        {"no break", "abc", "abc"},
        {"leading CR LF", "\r\nabc", "abc"},
        {"blank lines between paragraphs", "a\r\n\r\n\r\nb", "a\r\nb"},
        {"trailing break kept", "abc\r\n", "abc\r\n"},
        {"lone CR at the end", "a\r", "a\n"},
        {"line of blanks stays", "a\r\n  \r\nb", "a\r\n  \r\nb"},
        {"two leading breaks: one stays", "\r\n\r\nabc", "\r\nabc"},
        {"two-byte characters untouched", "\xD6\xD0\r\n\r\n\xCE\xC4", "\xD6\xD0\r\n\xCE\xC4"},
        {"LF line ends", "a\n\n\nb\nc", "a\nb\nc"},
        {"leading LF", "\nabc", "abc"},
        {"mixed run", "a\r\n\n\r\nb", "a\r\nb"},
        {"a CR alone after a break is a blank line", "a\r\n\rX", "a\r\nX"},
        {"CR CR LF: a break and a blank line", "a\r\r\nb", "a\nb"},
        {"CR line ends", "a\rb\r\rc", "a\nb\nc"},
        {"NUL and 0x1A dropped, text after kept",
         std::string("a\0b\x1A"
                     "c",
                     5),
         "abc"},
        {"NUL inside a run of breaks", std::string("a\r\n\0\r\nb", 7), "a\r\nb"},
    };
    // A run of breaks keeps its first break, and a single leading break is dropped. Lone CRs
    // become LF, and a line of spaces counts as text, not as a blank line.
    for (const auto& c : cases) EXPECT_EQ(cleanChunk(c.in), c.out) << c.label;
}

TEST(BookChunking, InPlaceCleaningCanDropEveryLeadingBreak) {
    std::string text = "\r\n\n\r\nabc\r\n\r\nd";
    // With the flag set every leading break goes, so the whole "\r\n\n\r\n" before abc vanishes
    // while the later double break still collapses to one; the returned length trims the string.
    text.resize(cleanChunkInPlace(text.data(), text.size(), true));
    EXPECT_EQ(text, "abc\r\nd");
}

TEST(BookChunking, CutsAtTheLastLineBreak) {
    const struct {
        const char* label;
        std::string read;
        // end is where the chunk's text stops, next is where the following read resumes, and
        // forced tells that no usable break was found.
        size_t end, next;
        bool forced;
    } cases[] = {
        {"CR LF", "ab\r\ncd\r\nef", 6, 8, false},
        {"LF", "ab\ncd\nef", 5, 6, false},
        {"break at the very end", "ab\r\n", 2, 4, false},
        {"no break: cut at the end", "abcdef", 6, 6, true},
        {"no break, a character cut in two", "ab\xD6\xD0\xCE", 4, 4, true},
        {"no break, trail byte below 0x80", "a\x81\x40\x81", 3, 3, true},
        {"only a leading CR LF", "\r\nabc", 5, 5, true},
        {"CR line ends: after the last CR", "ab\rcd\ref", 5, 6, false},
    };
    // "ab\r\ncd\r\nef" cuts before the last CR LF (end 6) and resumes after it (next 8). Without a
    // break the cut backs off an unfinished character, so "ab" plus three high bytes ends at 4. A
    // break at offset 0 does not count.
    for (const auto& c : cases) {
        const ChunkCut cut = cutChunk(c.read);
        EXPECT_EQ(cut.end, c.end) << c.label;
        EXPECT_EQ(cut.next, c.next) << c.label;
        EXPECT_EQ(cut.forced, c.forced) << c.label;
    }
}

TEST(BookPageTable, PageCountRoundsUpWithTolerance) {
    const struct {
        double x;
        int32_t pages;
    } cases[] = {
        {100.0 / 20, 5}, {101.0 / 20, 6}, {0, 0},         {0.5, 1},
        {3.00000001, 3}, {3.0000002, 4},  {45.0 / 20, 3}, {1e12, 2147483647},
    };
    // Rounding up ignores a tiny excess: 3.00000001 gives 3 while 3.0000002 gives 4. 101/20 gives
    // 6, and 1e12 is clamped to the int32 maximum.
    for (const auto& c : cases) EXPECT_EQ(pageCountFor(c.x), c.pages) << c.x;
}

TEST(BookPageTable, BookNameOfPath) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/books/a.b.txt", "a.b"}, {"/books/abc.txt", "abc"}, {"/v1.2/readme", "Error"},
        {"abc.txt", ""},           {"/books/.txt", ""},       {"/books/x.", "x"},
        {"/书/小说.txt", "小说"},
    };
    // The name is the last path part up to its final dot. A path without a slash, or with nothing
    // before the dot, gives an empty name, and "/v1.2/readme", whose last part has no dot, gives
    // "Error".
    for (const auto& c : cases) EXPECT_EQ(bookNameOf(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace pagora
