/*
 * Checks the text helpers on cp936 byte strings: search that steps over two-byte characters,
 * splitting on a separator, reading numbers from text, formatting reals and padding, and
 * conversion among cp936, UTF-8 and UTF-16. As the cases show, find positions are 1-based, with -1
 * for no match or an empty needle.
 */
#include <gtest/gtest.h>

#include "toolkit/codepage.h"
#include "toolkit/text.h"

namespace pagora {
namespace {

TEST(TextRules, FindStepsOverTwoByteCharacters) {
    struct Case {
        const char* label;
        std::string hay, needle;
        int64_t from, expected;
    } cases[] = {
        {"plain", "abcabc", "bc", 1, 2},
        {"from second", "abcabc", "bc", 3, 5},
        {"absent", "abc", "x", 1, -1},
        {"empty needle", "abc", "", 1, -1},
        // D5 C2 is one character: the "C2" inside it is not a match start.
        {"trail byte", "\xD5\xC2\xC2", "\xC2", 1, 3},
        {"|&| after chinese", "中|&|", "|&|", 1, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(findText(c.hay, c.needle, c.from), c.expected) << c.label;
    // The match ignores case: ".txt" finds ".TXT" starting at position 4.
    EXPECT_EQ(findTextIgnoreCase("a/X.TXT", ".txt"), 4);
    // The last CR LF in a\r\nb\r\nc starts at byte 5.
    EXPECT_EQ(findLastText("a\r\nb\r\nc", "\r\n"), 5);
    EXPECT_EQ(findLastText("\xB0\x0D\x0A", "\r\n"), -1) << "CR is the trail byte of a character";
}

TEST(TextRules, SplitKeepsEmptyPiecesButNoTrailingOne) {
    // Adjacent separators yield an empty piece between them, a separator at the end yields none,
    // and empty input yields no pieces at all.
    EXPECT_EQ(splitText("a|&||&|b|&|", "|&|"), (std::vector<Text>{"a", "", "b"}));
    EXPECT_EQ(splitText("a", "|&|"), (std::vector<Text>{"a"}));
    EXPECT_TRUE(splitText("", "|&|").empty());
}

TEST(TextRules, NumbersFromText) {
    struct Case {
        const char* text;
        int32_t number, integer;
    } cases[] = {
        {"12.9", 12, 12},       {"-5", -5, -5},
        {"abc", 0, 0},          {"", 0, 0},
        {"1e9", 1000000000, 1}, {" 42x", 42, 0},
        {"-0", 0, 0},           {"--5", 0, 0},
        {"3.9.1", 3, 3},        {"99999999999999999999", 2147483647, 2147483647},
    };
    // numberOf reads a leading real and truncates it ("1e9" gives a billion), while leadingInteger
    // stops at the first non-digit ("1e9" gives 1). A leading space gives 0 from leadingInteger
    // but not from numberOf, and overflow saturates at 2147483647.
    for (const auto& c : cases) {
        EXPECT_EQ(numberOf(c.text), c.number) << c.text;
        EXPECT_EQ(leadingInteger(c.text), c.integer) << c.text;
    }
}

TEST(TextRules, RealsAndPadding) {
    EXPECT_EQ(realToText(0.312), "0.312");
    // realToText drops a zero fraction along with its point.
    EXPECT_EQ(realToText(2.0), "2");
    EXPECT_EQ(realToText(100.0 * 0.333333), "33.3333");
    EXPECT_EQ(zeroPad(42, 5), "00042");
    EXPECT_EQ(zeroPad(123456, 5), "123456");
    // zeroPad never shortens a wider number, and for a negative number it puts the zeros ahead of
    // the minus sign.
    EXPECT_EQ(zeroPad(-1, 5), "000-1");
}

TEST(CodePage, RoundTripsAndReplacesWhatItLacks) {
    EXPECT_EQ(utf8ToCp936("\xE4\xB8\xAD\xE6\x96\x87"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(cp936ToUtf8("\xD6\xD0\xCE\xC4"), "\xE4\xB8\xAD\xE6\x96\x87");
    // U+1F600 is not in the code page; a lone continuation byte is not UTF-8.
    EXPECT_EQ(utf8ToCp936("a\xF0\x9F\x98\x80"
                          "b\x80"
                          "c"),
              "a?b?c");
    // The UTF-16 conversions map the two-byte code page in both directions.
    EXPECT_EQ(cp936ToUtf16("a\xD6\xD0"), u"a中");
    EXPECT_EQ(utf16ToCp936(u"中a"),
              "\xD6\xD0"
              "a");
}

}  // namespace
}  // namespace pagora
