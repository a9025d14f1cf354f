/*
 * Tests the bookmark file format and its entry lines: splitting file bytes into lines, writing
 * lines back as bytes, formatting and recognising the data line that follows a name line, and
 * putting a book's entry into a list of lines. Each test keeps its cases in a table and checks
 * them in a loop, streaming the label into any failure message.
 */
#include "bookmarks/bookmark_file.h"

#include <gtest/gtest.h>

#include "bookmarks/bookmark_entry.h"

namespace pagora {
namespace {

using Lines = std::vector<Text>;

// The table sets how lines are split. When CR LF is present, it is the only line break, so a lone
// LF stays inside the line ("a\nb"). A file with only LF or only CR splits on those. A final break
// adds no empty last line. An empty or blank-only file gives no lines at all, while a file holding
// only line breaks gives empty lines.
TEST(BookmarkFile, LinesOfTheFileBytes) {
    struct Case {
        const char* label;
        std::string bytes;
        // nullopt means the file holds nothing to read. No case expects an empty vector instead.
        std::optional<Lines> lines;
    } cases[] = {
        {"empty", "", std::nullopt},
        {"blanks only", "  \xA1\xA1 ", std::nullopt},
        {"one entry", "x|:|/b/x.txt\r\n...50%|:|M 1-1 0:0:5\r\n",
         Lines{"x|:|/b/x.txt", "...50%|:|M 1-1 0:0:5"}},
        {"no final CR LF", "a\r\nb", Lines{"a", "b"}},
        {"only line breaks", "\r\n\r\n", Lines{"", ""}},
        {"blank lines count", "a\r\n\r\nb\r\n", Lines{"a", "", "b"}},
        {"blanks with a line break", " \r\n", Lines{" "}},
        {"LF only", "a\nb\n", Lines{"a", "b"}},
        {"CR only", "a\rb\r", Lines{"a", "b"}},
        {"CR LF wins over stray LF", "a\nb\r\nc", Lines{"a\nb", "c"}},
        {"NUL and binary bytes kept", std::string("a\0b\xFF\r\n\x81", 7),
         Lines{std::string("a\0b\xFF", 4), "\x81"}},
        {"a lead byte before CR LF", "\xB0\r\nx", Lines{"\xB0", "x"}},
    };
    // Comparing optionals keeps nullopt distinct from an empty Lines.
    for (const auto& c : cases) EXPECT_EQ(bookmarkLinesOf(c.bytes), c.lines) << c.label;
}

// Every line gets CR LF, the last one too, and reading the bytes back gives the same lines, blank
// line included. No lines give no bytes.
TEST(BookmarkFile, BytesRoundTrip) {
    const Lines lines = {"旅途|:|/书/旅途.txt", "...42.8571%|:|A 3-7 9:5:2", "", "odd line"};
    const std::string bytes = bookmarkFileBytes(lines);
    EXPECT_EQ(bytes, "旅途|:|/书/旅途.txt\r\n...42.8571%|:|A 3-7 9:5:2\r\n\r\nodd line\r\n");
    EXPECT_EQ(bookmarkLinesOf(bytes), lines);
    EXPECT_EQ(bookmarkFileBytes({}), "");
}

// The time text drops the year and pads nothing: 2027-01-01 00:00:05 gives "1-1 0:0:5". A data
// line is "...", the progress with "%", "|:|", then A when the flag is true and M when it is
// false, then the time. A progress of 100 prints as "100", with no decimals.
TEST(BookmarkEntry, LinesAndTheirParts) {
    EXPECT_EQ(bookmarkTimeText({2027, 1, 1, 0, 0, 5}), "1-1 0:0:5");
    EXPECT_EQ(bookmarkTimeText({2027, 12, 31, 23, 59, 59}), "12-31 23:59:59");
    const LocalTime t{2026, 3, 7, 9, 5, 2};
    EXPECT_EQ(bookmarkDataLine(42.8571, true, t), "...42.8571%|:|A 3-7 9:5:2");
    EXPECT_EQ(bookmarkDataLine(100, false, t), "...100%|:|M 3-7 9:5:2");
    EXPECT_EQ(bookmarkDataLine(33.3333, false, t), "...33.3333%|:|M 3-7 9:5:2");
    struct Case {
        const char* line;
        bool data;
    } cases[] = {
        {"x|:|/a/x.txt", false},       {"", false}, {"..", false}, {"...", true},
        {"...5%|:|M 1-1 0:0:0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isDataLine(c.line), c.data) << c.line;
    // The argument has no leading dots, because dataLineProgress reads the text that follows them.
    // Text with no leading number gives 0.
    EXPECT_DOUBLE_EQ(dataLineProgress("42.8571%|:|A 3-7 9:5:2"), 42.8571);
    EXPECT_DOUBLE_EQ(dataLineProgress("junk"), 0);
}

// Names match as whole lines, so "x|:|/a/x.txt2" is not taken for "x|:|/a/x.txt". The line below a
// matching name is replaced only when it is a data line; otherwise the new data line is inserted
// under the name. With no match, the name and data lines are appended.
TEST(BookmarkEntry, PutReplacesTheEqualNameLineInPlaceOrAppends) {
    const Lines start = {"x|:|/a/x.txt2", "...10%|:|A 1-1 0:0:0",  // another book, first
                         "y|:|/a/y.txt",  "...20%|:|A 1-1 0:0:0",
                         "x|:|/a/x.txt",  "...30%|:|A 1-1 0:0:0"};
    struct Case {
        const char* label;
        Lines lines;
        Text name;
        Lines expected;
    } cases[] = {
        {"the book's own entry is replaced in place",
         start,
         "x|:|/a/x.txt",
         {start[0], start[1], start[2], start[3], "x|:|/a/x.txt", "new"}},
        {"x.txt2 contains x.txt but is another book",
         start,
         "y|:|/a/y.txt",
         {start[0], start[1], "y|:|/a/y.txt", "new", start[4], start[5]}},
        {"a new book is appended",
         {start[2], start[3]},
         "z|:|/z.txt",
         {start[2], start[3], "z|:|/z.txt", "new"}},
        {"an empty list", {}, "z|:|/z.txt", {"z|:|/z.txt", "new"}},
        {"a name line without data line keeps the line below",
         {"z|:|/z.txt", "other|:|/o"},
         "z|:|/z.txt",
         {"z|:|/z.txt", "new", "other|:|/o"}},
        {"a name line at the end", {"q", "z|:|/z.txt"}, "z|:|/z.txt", {"q", "z|:|/z.txt", "new"}},
    };
    // The cases are taken by reference because putBookmarkEntry edits the list in place.
    for (auto& c : cases) {
        putBookmarkEntry(c.lines, c.name, "new");
        EXPECT_EQ(c.lines, c.expected) << c.label;
    }
}

}  // namespace
}  // namespace pagora
