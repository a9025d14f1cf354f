/*
 * Checks the UTF-8 judgement and the conversion from UTF-8 to the reader's code page text. In the
 * judgement, a byte-order mark decides alone and pure ASCII is not UTF-8. A few bad bytes in long
 * text are tolerated, but a larger share of the high bytes is not. In the conversion, characters
 * the code page lacks become GB18030 four-byte sequences and malformed input becomes '?'.
 */
#include <gtest/gtest.h>

#include "book/decoding.h"

namespace pagora {
namespace {

TEST(BookDecoding, Utf8JudgementLooksAtTheWholeText) {
    const std::string utf8Prose =
        "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 \xE9\xA3\x8E\xE8\xB5\xB7";         // 第一章 风起
    const std::string cp936Prose = "\xB5\xDA\xD2\xBB\xD5\xC2 \xB7\xE7\xC6\xF0";  // 第一章 风起
    std::string mostlyUtf8;  // 200 three-byte characters and one stray byte
    for (int i = 0; i < 200; ++i) mostlyUtf8 += "\xE4\xB8\xAD";
    mostlyUtf8 += "\xFF";
    std::string tooMuchNoise;  // 10 characters and one stray byte: 1 of 31 high bytes is bad
    for (int i = 0; i < 10; ++i) tooMuchNoise += "\xE4\xB8\xAD";
    tooMuchNoise += "\xFF";
    // utf8 is the answer looksLikeUtf8 must give for the whole byte string.
    const struct {
        const char* label;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", false},
        {"pure ASCII", "Chapter 1\r\nabc", false},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "abc",
         true},
        {"byte-order mark before code page 936", "\xEF\xBB\xBF\xD6\xD0", true},
        {"abc + E4 B8 AD", "abc\xE4\xB8\xAD", true},
        {"abc + E4 B8 41", "abc\xE4\xB8\x41", false},
        {"abc + C3 A9 (a two-byte sequence)", "abc\xC3\xA9", true},
        {"E4 as the very last byte", "abc\xE4", false},
        {"F0 9F 98 80", "\xF0\x9F\x98\x80", true},
        {"F8 88 80 80 80", "\xF8\x88\x80\x80\x80", false},
        {"overlong C0 80", "a\xC0\x80", false},
        {"overlong E0 80 80", "a\xE0\x80\x80", false},
        {"surrogate ED A0 80", "a\xED\xA0\x80", false},
        {"above U+10FFFF", "a\xF4\x90\x80\x80", false},
        {"UTF-8 prose", utf8Prose, true},
        {"code page 936 prose", cp936Prose, false},
        {"一二三 in code page 936 (D2 BB alone would be well-formed)", "\xD2\xBB\xB6\xFE\xC8\xFD",
         false},
        {"first character takes two bytes, then Chinese", "caf\xC3\xA9 " + utf8Prose, true},
        {"one stray byte in a UTF-8 novel", mostlyUtf8, true},
        {"a character cut off at the very end", mostlyUtf8.substr(0, 600) + "\xE4\xB8", true},
        {"more than 1 % bad bytes", tooMuchNoise, false},
        {"UTF-8 first, then a megabyte-sized ASCII end", utf8Prose + std::string(1 << 20, 'a'),
         true},
    };
    // A cut-off character turns the tiny "abc\xE4" false but not text of 200 good characters. Only
    // high bytes enter the ratio, as the 1-of-31 comment shows, so a megabyte of trailing ASCII
    // leaves the answer true.
    for (const auto& c : cases) EXPECT_EQ(looksLikeUtf8(c.bytes), c.utf8) << c.label;
}

TEST(BookDecoding, Utf8ToAnsiConvertsAndReplaces) {
    const struct {
        const char* label;
        std::string utf8, ansi;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII", "abc\r\n", "abc\r\n"},
        {"中文", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},
        {"é · × °", "\xC3\xA9\xC2\xB7\xC3\x97\xC2\xB0", "\xA8\xA6\xA1\xA4\xA1\xC1\xA1\xE3"},
        {"emoji the code page lacks: GB18030's four bytes",
         "a\xF0\x9F\x98\x80"
         "b",
         "a\x94\x39\xFC\x36"
         "b"},
        {"a letter the code page lacks", "\xC3\x9F", "\x81\x30\x89\x38"},
        {"invalid byte",
         "a\xFF"
         "b",
         "a?b"},
        {"invalid after a valid start", "\xE4\xB8\xAD\xE4\x41", "\xD6\xD0?A"},
        {"cut off at the end", "a\xE4\xB8", "a?"},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "a",
         "a"},
        {"a later U+FEFF is a character the code page lacks", "a\xEF\xBB\xBF", "a\x84\x31\x95\x33"},
        {"U+0000 ends the text", std::string("ab\0cd", 5), "ab"},
    };
    // Each invalid byte becomes '?' and the next byte is read afresh, so E4 then 41 yields "?A". A
    // leading byte-order mark is dropped but a later U+FEFF is converted, and U+0000 ends the
    // output.
    for (const auto& c : cases) EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.label;
}

}  // namespace
}  // namespace pagora
