#include "book/chapter_search.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "book/chapter_index.h"
#include "book/chapter_pattern.h"
#include "book_generator.h"

namespace pagora {
namespace {

std::vector<Text> none() {
    return {Text(noChaptersText)};
}

TEST(ChapterPattern, IsTheCodePage936BytesOfTheExpression) {
    EXPECT_EQ(chapterPattern.size(), 184u);
    EXPECT_EQ(chapterPattern.substr(0, 2), "\xB5\xDA") << "第";
    EXPECT_NE(chapterPattern.find("[\\s\xA1\xA1:\xA3\xBA\\.\xA1\xA2]"), std::string_view::npos)
        << "separator set: 　 : ： . 、 as bytes";
    EXPECT_NE(chapterPattern.find("|\xC1\xE3|\xB0\xD9|\xC7\xA7|[0-9]){1,6}\\."),
              std::string_view::npos)
        << "零 百 千 then digits before the point";
}

// Each case: the bytes of a book and the entries its index must hold.
TEST(ChapterIndex, FindsTheHeadingsByteForByte) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<Text> expected;
    } cases[] = {
        {"heading line keeps its CR", "第一章 风起\r\n正文\r\n", {"第一章 风起\r"}},
        {"full-width colon (A3 is a separator byte)", "第十二章：归来\r\n", {"第十二章：归来\r"}},
        {"CR as the separator", "第3章\r\n正文\r\n", {"第3章\r"}},
        {"第三回合: BA of 合 is a separator byte", "第三回合\r\n他说\r\n", {"第三回合\r"}},
        {"no heading word within 12 bytes", "他是第一个人\r\n", none()},
        {"heading split over two lines", "第\r\n一章 开始\r\n", {"第\r\n一章 开始\r"}},
        {"three short headings give two entries",
         "第3章\r\n第4章\r\n第5章\r\n",
         {"第3章\r\n第4章\r", "第5章\r"}},
        {"second 章 is 14 bytes away",
         "第1章 风起\r\n第2章 云涌\r\n",
         {"第1章 风起\r", "第2章 云涌\r"}},
        {"numerals in ASCII parentheses",
         "(一) 引子\r\n(12) 正文\r\n",
         {"(一) 引子\r", "(12) 正文\r"}},
        {"full-width parentheses", "（一）引子\r\n", none()},
        {"numeral and point", "1. 开始\r\n", {"1. 开始\r"}},
        {"digit, point and blank inside a sentence", "他说到了3. 然后\r\n", {"3. 然后\r"}},
        {"no blank after the point", "1.开始\r\n", none()},
        {"full-width blank after the point (A1)", "二.　开始\r\n", {"二.　开始\r"}},
        {"seven digits: match from the second", "1234567. 七位\r\n", {"234567. 七位\r"}},
        {"第 from a trail byte and a lead byte",
         "\xC4\xB5\xDA\xB0章 x\r\n",
         {"\xB5\xDA\xB0章 x\r"}},
        {"last line without line end", "正文\r\n第九卷 终", {"第九卷 终"}},
        {"book without headings", "这是一本没有标题的书。\r\n\r\n", none()},
        {"empty book", "", none()},
    };
    for (const auto& c : cases) EXPECT_EQ(findChapterTitles(c.text), c.expected) << c.label;
}

// The program may run under any locale (the toolkit sets the C library's from
// the environment). A Latin-1 style locale calls 0x85 and 0xA0 white space; the
// expression must still take only ASCII white space and A1 after the point.
TEST(ChapterPattern, WhiteSpaceIsAsciiWhateverTheLocale) {
    static std::ctype_base::mask table[std::ctype<char>::table_size];
    std::copy_n(std::ctype<char>::classic_table(), std::ctype<char>::table_size, table);
    table[0x85] |= std::ctype_base::space;
    table[0xA0] |= std::ctype_base::space;
    const std::locale latin(std::locale::classic(), new std::ctype<char>(table));
    const std::locale previous = std::locale::global(latin);
    std::setlocale(LC_ALL, "C.UTF-8");

    boost::regex naive("1\\.\\s", boost::regex::perl);
    EXPECT_TRUE(boost::regex_search("1.\xA0", naive)) << "the hazard this guards against";

    const boost::regex pattern = compileChapterPattern();
    EXPECT_FALSE(boost::regex_search("1.\xA0x", pattern)) << "A0";
    EXPECT_FALSE(boost::regex_search("1.\x85x", pattern)) << "85";
    EXPECT_TRUE(boost::regex_search("1.\xA1x", pattern)) << "A1";
    EXPECT_TRUE(boost::regex_search("1.\tx", pattern)) << "tab";

    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

// --- The fast search finds exactly what a plain regex_search loop finds.

void expectSameMatches(const std::string& text, const std::string& label) {
    const boost::regex pattern = compileChapterPattern();
    const auto plain = searchChaptersPlain(text, pattern);
    const auto fast = searchChapters(text, pattern);
    ASSERT_EQ(fast.size(), plain.size()) << label;
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(fast[i], plain[i]) << label << ": match " << i << " at " << plain[i].offset;
}

TEST(ChapterSearch, FastEqualsPlainOnGeneratedBooks) {
    struct Case {
        const char* label;
        tools::BookOptions options;
    } cases[] = {
        {"code page 936", {.sizeBytes = 3 << 20, .seed = 1}},
        {"LF only", {.sizeBytes = 1 << 20, .lfOnly = true, .seed = 2}},
    };
    for (const auto& c : cases) {
        const std::string book = tools::generateBook(c.options);
        expectSameMatches(book, c.label);
        EXPECT_GT(searchChapters(book, compileChapterPattern()).size(), 5u) << c.label;
    }
}

std::string repeat(std::string_view piece, size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

TEST(ChapterSearch, FastEqualsPlainOnAdversarialTexts) {
    std::string acrossMiB = repeat("正文的第一个字。\r\n", 3 << 20);
    for (size_t at : {size_t(1) << 20, size_t(2) << 20})
        acrossMiB.replace(at - 5, 12, "第12章 标题\r\n");

    struct Case {
        std::string label, text;
    } cases[] = {
        {"headings across 1 MiB boundaries", acrossMiB},
        {"第 as a trail byte", repeat("\xC4\xB5\xDA\xB0章 x\r\n\xB5\xB5\xDA\xDA", 1 << 16)},
        {"seven digits and a point",
         repeat("1234567. x\r\n12345678.\t\r\n一二三四五六七. y", 1 << 16)},
        {"runs of (((", repeat("((((((一) x(((12345678) y\r\n(", 1 << 16)},
        {"a megabyte of 1.1.1.", repeat("1.1.1.", 1 << 20) + "1. end"},
        {"points at the very start and end", ". 1. x\r\n1."},
        {"empty", ""},
    };
    for (const auto& c : cases) expectSameMatches(c.text, c.label);
}

// Random texts of the pieces the expression is made of, and stray bytes of them.
TEST(ChapterSearch, FastEqualsPlainOnRandomPieces) {
    const std::vector<std::string> pieces = {
        "第", "章", "回", "一",   "十", "千", "1",    "9",    "(",    ")",    ".",    ". ", "　",
        "：", "、", " ",  "\r\n", "\n", "x",  "\xB5", "\xDA", "\xBA", "\xA1", "\xD2", "的", "在"};
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 8192) text += pieces[random() % pieces.size()];
        expectSameMatches(text, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace pagora
