// File names as Texts: every name the system can give comes back byte for
// byte, names code page 936 can write keep that code page's bytes, and the
// text rules stay on character boundaries. This file's narrow literals are
// GB18030 (the compiler's own converter), which makes them the expected Texts;
// u8 literals are the system's UTF-8 bytes.
#include "toolkit/file_names.h"

#include <gtest/gtest.h>

#include <random>

#include "toolkit/codepage.h"
#include "toolkit/text.h"

namespace pagora {
namespace {

// Copies the char8_t bytes unchanged into a std::string, which turns u8 literals into system-path
// bytes.
std::string bytes(std::u8string_view utf8) {
    return std::string(utf8.begin(), utf8.end());
}

// UTF-8 of a code point from U+0080 on.
std::string utf8Of(char32_t cp) {
    // Assumes cp ≥ 0x80 and does not check for surrogates; the caller skips them. Example: U+00E9
    // gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (cp < 0x800) return {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    if (cp < 0x10000)
        return {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    return {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)),
            char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
}

// The expected Texts show the scheme. A byte that is not part of valid UTF-8 becomes code point
// U+10FE00 plus that byte, so 0xE9 becomes U+10FEE9 and is shown as U+FFFD. A name that already
// holds an escape code point has each of its four UTF-8 bytes escaped, so turning it back cannot
// be mistaken for one escaped byte. CR and LF are escaped the same way, yet still shown as line
// breaks.
TEST(FileNames, EveryKindOfNameAsTextAndShown) {
    struct Case {
        const char* label;
        std::string system;
        Text text;
        std::u16string shown;
    } cases[] = {
        {"ASCII", "/books/a.txt", "/books/a.txt", u"/books/a.txt"},
        {"Chinese: code page 936's own bytes", bytes(u8"/书/西游记.txt"),
         "/\xCA\xE9/\xCE\xF7\xD3\xCE\xBC\xC7.txt", u"/书/西游记.txt"},
        {"Korean: four-byte sequences", bytes(u8"/한국어.txt"), "/한국어.txt", u"/한국어.txt"},
        {"emoji above U+FFFF", bytes(u8"/book😀.txt"), "/book\x94\x39\xFC\x36.txt", u"/book😀.txt"},
        {"0xE9 of an old archive", "/caf\xE9.txt", "/caf\U0010FEE9.txt", u"/caf\uFFFD.txt"},
        {"a lone 0x80", "/\x80.txt", "/\U0010FE80.txt", u"/\uFFFD.txt"},
        {"euro sign: code page 936's 0x80", bytes(u8"/€.txt"), "/\x80.txt", u"/€.txt"},
        {"cut off, overlong, surrogate", "\xE4\xB8|\xC0\xAF|\xED\xA0\x80",
         "\U0010FEE4\U0010FEB8|\U0010FEC0\U0010FEAF|\U0010FEED\U0010FEA0\U0010FE80",
         u"\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD"},
        {"an escape code point itself travels escaped", bytes(u8"\U0010FE80"),
         "\U0010FEF4\U0010FE8F\U0010FEBA\U0010FE80", u"\U0010FE80"},
        {"a character GB18030 lacks", bytes(u8"\uE78D"), "\U0010FEEE\U0010FE9E\U0010FE8D",
         u"\uE78D"},
        {"folder holding |:|", "/a|:|b/x.txt", "/a|:|b/x.txt", u"/a|:|b/x.txt"},
        {"line breaks never reach a Text", "a\r\nb\n", "a\U0010FE0D\U0010FE0Ab\U0010FE0A",
         u"a\r\nb\n"},
    };
    // Each case must survive system → Text → system exactly and give the listed UTF-16 for
    // display.
    for (const auto& c : cases) {
        const Text text = systemPathToText(c.system);
        EXPECT_EQ(text, c.text) << c.label;
        EXPECT_EQ(textToSystemPath(text), c.system) << c.label;
        EXPECT_EQ(textToUtf16(text), c.shown) << c.label;
    }
}

// Every scalar value from U+0080 to U+10FFFF goes into one string, with surrogates skipped because
// UTF-8 cannot hold them. Those below U+10000 that survive a code page 936 round trip are also
// collected separately.
TEST(FileNames, EveryUnicodeCharacterComesBackAndCodePage936KeepsItsBytes) {
    std::string everything, codePage936Writes;
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string one = utf8Of(cp);
        everything += one;
        if (cp < 0x10000 && cp936ToUtf8(utf8ToCp936(one)) == one) codePage936Writes += one;
    }
    EXPECT_EQ(textToSystemPath(systemPathToText(everything)), everything);
    // What a name held before file names could hold anything: Pagora.ini and
    // Bookmark.lst keep their bytes.
    ASSERT_GT(codePage936Writes.size(), 21000u * 2);
    // For those characters the Text is exactly code page 936's bytes.
    EXPECT_EQ(systemPathToText(codePage936Writes), utf8ToCp936(codePage936Writes));
}

TEST(FileNames, RandomBytesComeBackAndSplitOnTheirOwnSeparators) {
    std::vector<std::string> pieces = {"/",    ".",    "|:|",  "a",    "0",       "\r\n",
                                       "\x80", "\xE9", "\xFF", "\xC3", "\xE4\xB8"};
    for (std::u8string_view utf8 : {u8"한", u8"😀", u8"西", u8"\u0080", u8"\U0010FEE9"})
        pieces.push_back(bytes(utf8));
    // The fixed seed makes the 3000 rounds the same on every run. Each round joins 0 to 11 random
    // pieces, mixing separators with stray bytes and cut-off sequences.
    std::mt19937 random(10);
    for (int round = 0; round < 3000; ++round) {
        std::string system;
        const int count = int(random() % 12);
        for (int i = 0; i < count; ++i) system += pieces[random() % pieces.size()];
        const Text text = systemPathToText(system);
        ASSERT_EQ(textToSystemPath(text), system) << round;
        EXPECT_EQ(text.find_first_of("\r\n"), Text::npos) << round << ": a line break";
        // The text rules find "/" and "|:|" exactly where the system has them.
        for (const std::string separator : {"/", "|:|"}) {
            std::vector<std::string> expected;
            // The expected split keeps empty pieces between adjacent separators but has no
            // trailing empty piece: when the string ends in a separator, start reaches size and
            // the loop stops. An empty string gives no pieces.
            for (size_t start = 0; start < system.size();) {
                const size_t at = system.find(separator, start);
                expected.push_back(system.substr(start, at - start));
                start = at == std::string::npos ? system.size() : at + separator.size();
            }
            std::vector<std::string> split;
            for (const Text& piece : splitText(text, separator))
                split.push_back(textToSystemPath(piece));
            EXPECT_EQ(split, expected) << round << " at " << separator;
        }
    }
}

// Texts that did not come from systemPathToText, such as malformed GB18030, still convert. Bytes
// that form no character pass through as they are.
TEST(FileNames, TextsFromElsewhereNeverFail) {
    struct Case {
        const char* label;
        Text text;
        std::string system;
    } cases[] = {
        {"a lead byte at the end", "a\xD6", "a\xD6"},
        {"a pair no code page has", "\xA1\x20x", "\xA1 x"},
        {"0xFF", "\xFF", "\xFF"},
        {"a four-byte sequence beyond Unicode", "\xFE\x39\xFE\x39", "\xFE\x39\xFE\x39"},
        {"half a four-byte sequence", "\x81\x30", "\x81\x30"},
        {"GB18030's euro sign", "\xA2\xE3", bytes(u8"€")},
    };
    for (const auto& c : cases) EXPECT_EQ(textToSystemPath(c.text), c.system) << c.label;
    // Shown: code page 936 as ever, unless four-byte sequences are present.
    EXPECT_EQ(textToUtf16("\xD6\xD0\x80"), u"中€");
    EXPECT_EQ(textToUtf16("\xD6\xD0\x81\x30\x81\x30"), u"中\u0080");
}

}  // namespace
}  // namespace pagora
