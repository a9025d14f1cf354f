/*
 * Tests chapter search in several parts. compileChapterRule turns a user rule into a pattern that
 * matches whole characters of a multi-byte text, and words its compile errors for the user.
 * findChapterTitles gives the index entries of a book byte for byte. compileChapterPattern's
 * default expression must keep only ASCII blanks and A1 after the point whatever the global
 * locale. The fast searchChapters must give exactly the matches of searchChaptersPlain on
 * generated, hand-made and random texts.
 */
#include "book/chapter_search.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "book/chapter_index.h"
#include "book/chapter_pattern.h"
#include "book_generator.h"

namespace pagora {
namespace {

// A book without headings is expected to give one entry, noChaptersText, rather than an empty
// list.
std::vector<Text> none() {
    return {Text(noChaptersText)};
}

// Rules are written by characters and matched by characters: each case is a
// rule, a text and the matches the plain search gives ("" for none).
TEST(ChapterRule, MatchesByCharacters) {
    struct Case {
        const char* label;
        const char* rule;
        std::string text;
        std::vector<Text> expected;
    } cases[] = {
        {"a bracket names characters, not bytes", "x[，。]", "x\xA3\xBAx，", {"x，"}},
        {"a negated bracket takes a whole character",
         "a[^b]c",
         "a章c a\xD5"
         "c",
         {"a章c"}},
        {"a Chinese range", "[啊-座]+", "x一二三y", {"一二三"}},
        {"a quantifier repeats the whole character", "哈{2}", "哈哈", {"哈哈"}},
        {"'.' is one character", "第.章", "第十章 第1章", {"第十章", "第1章"}},
        {"'.' never takes a line feed", "a.b", "a\nb a\rb", {"a\rb"}},
        {"\\S takes a whole character", "x\\Sy", "x中y", {"x中y"}},
        {"no match starts on a trail byte", "\xB5\xDA", "\xC4\xB5\xDA\xB0", {}},
        {"a four-byte character is one",
         "a.b",
         "a\x81\x30\x81\x30"
         "b",
         {"a\x81\x30\x81\x30"
          "b"}},
        {"'^' is a line start also after the first match", "^x", "x\nyx\nx", {"x", "x"}},
        {"'^' is not a line start right after a match",
         "^第.章",
         "第一章第二章\n第三章",
         {"第一章", "第三章"}},
        {"a look-behind sees the match before", "(?<!y)y", "yy", {"y"}},
    };
    // Each rule is compiled on its own; a rule that fails to compile ends the test, since its
    // matches could not be checked.
    for (const auto& c : cases) {
        boost::regex pattern;
        Text error;
        ASSERT_TRUE(compileChapterRule(c.rule, pattern, error)) << c.label << ": " << error;
        std::vector<Text> found;
        for (const ChapterMatch& m : searchChaptersPlain(c.text, pattern))
            found.push_back(c.text.substr(m.offset, m.length));
        EXPECT_EQ(found, c.expected) << c.label;
    }
}

// A rule that does not compile is told in the user's words, with the place
// in it; comments and quoted text work.
TEST(ChapterRule, ARuleThatDoesNotCompileSaysWhyAndWhere) {
    struct Case {
        const char* rule;
        const char* message;  // empty: it compiles
    } cases[] = {
        {"第(.章", "表达式末尾：圆括号 ( ) 不成对"},
        {"[章", "方括号 [ ] 不成对"},
        {"x{2,1}", "花括号 {m,n} 里的次数写得不对"},
        {"[座-啊]", "第 2 个字符处：方括号里的范围 座-啊 写得不对"},
        {"(?<=.)回", "(?<= 与 (?<! 里只能写长度固定的内容"},
        {"[\\x{4e00}-\\x{9fa5}]", "Unicode 编码"},
        {"第*章", ""},
        {"*章", "第 1 个字符处：* + ? 或 {m,n} 前面没有可以重复的内容"},
        {"", "表达式是空的"},
        {"(?#第)回", ""},
        {"\\Q第.\\E", ""},
    };
    for (const auto& c : cases) {
        boost::regex pattern;
        Text error;
        // An empty message means the rule must compile, so !*c.message is the expected result.
        EXPECT_EQ(compileChapterRule(c.rule, pattern, error), !*c.message) << c.rule;
        // Searching for an empty message always finds position 0, so for rules that compile this
        // check passes whatever error holds.
        EXPECT_NE(error.find(c.message), Text::npos) << c.rule << ": " << error;
    }
    // A comment is left out and quoted text stands for itself.
    for (const auto& [rule, text, found] :
         {std::tuple{"(?#第)回", "回", "回"}, std::tuple{"\\Q第.\\E", "x第.y第z", "第."}}) {
        boost::regex pattern;
        Text error;
        ASSERT_TRUE(compileChapterRule(rule, pattern, error)) << error;
        const auto matches = searchChaptersPlain(text, pattern);
        ASSERT_EQ(matches.size(), 1u) << rule;
        // text is a const char*, so it is wrapped in a std::string to cut the match out.
        EXPECT_EQ(std::string(text).substr(matches[0].offset, matches[0].length), found);
    }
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
        {"第三回合: 合 is no separator", "第三回合\r\n他说\r\n", none()},
        {"第一回。 in prose: 。 is no separator", "他读到第一回。然后\r\n", none()},
        {"第二卷， in prose", "那是第二卷，他说\r\n", none()},
        {"no heading word within 6 characters", "他是第一个人\r\n", none()},
        {"a heading never runs over a line feed", "第\r\n一章 开始\r\n", none()},
        {"three short headings give three entries",
         "第3章\r\n第4章\r\n第5章\r\n",
         {"第3章\r", "第4章\r", "第5章\r"}},
        {"heading word at the end of an LF line", "第3章\n正文\n", {"第3章"}},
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
        {"full-width blank after the point", "二.　开始\r\n", {"二.　开始\r"}},
        {"the first byte of 。 after the point is no blank", "二.。开始\r\n", none()},
        {"seven digits: match from the second", "1234567. 七位\r\n", {"234567. 七位\r"}},
        {"第's bytes across two characters", "业冢章 x\r\n", none()},
        {"last line without line end", "正文\r\n第九卷 终", {"第九卷 终"}},
        {"book without headings", "这是一本没有标题的书。\r\n\r\n", none()},
        {"empty book", "", none()},
    };
    // Every case compares the whole entry list, so an extra or missing entry fails as surely as a
    // wrong one.
    for (const auto& c : cases) EXPECT_EQ(findChapterTitles(c.text), c.expected) << c.label;
}

// The program may run under any locale (the toolkit sets the C library's from
// the environment). A Latin-1 style locale calls 0x85 and 0xA0 white space; the
// expression must still take only ASCII white space and A1 after the point.
TEST(ChapterPattern, WhiteSpaceIsAsciiWhateverTheLocale) {
    // Static, because the ctype facet built from it only points at the table, and the table must
    // outlive the facet while the global locale holds it.
    static std::ctype_base::mask table[std::ctype<char>::table_size];
    std::copy_n(std::ctype<char>::classic_table(), std::ctype<char>::table_size, table);
    // Marks the two bytes as white space, as a Latin-1 style locale does.
    table[0x85] |= std::ctype_base::space;
    table[0xA0] |= std::ctype_base::space;
    // The locale takes charge of the facet made with new and deletes it when its last copy goes.
    const std::locale latin(std::locale::classic(), new std::ctype<char>(table));
    // The old global locale is kept and restored at the end; EXPECT failures do not return early,
    // so the restore always runs.
    const std::locale previous = std::locale::global(latin);
    std::setlocale(LC_ALL, "C.UTF-8");

    // Compiled under the altered locale, a plain \s takes A0, which shows the hazard is real on
    // this machine.
    boost::regex naive("1\\.\\s", boost::regex::perl);
    EXPECT_TRUE(boost::regex_search("1.\xA0", naive)) << "the hazard this guards against";

    // Compiled after the change, so the default expression is tested under the same locale.
    const boost::regex pattern = compileChapterPattern();
    EXPECT_FALSE(boost::regex_search("1.\xA0x", pattern)) << "A0";
    EXPECT_FALSE(boost::regex_search("1.\x85x", pattern)) << "85";
    EXPECT_TRUE(boost::regex_search("1.\xA1\xA1x", pattern)) << "A1 A1";
    EXPECT_TRUE(boost::regex_search("1.\tx", pattern)) << "tab";

    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

// --- The fast search finds exactly what a plain regex_search loop finds.

void expectSameMatches(const std::string& text, const std::string& label) {
    // Compiles the default pattern and compares match by match, stopping at the first difference
    // and naming its index and offset.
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
        // More than five matches keeps the comparison from passing on two empty lists.
        EXPECT_GT(searchChapters(book, compileChapterPattern()).size(), 5u) << c.label;
    }
}

// Appends whole pieces until at least the given size, so the result may run past it by less than
// one piece.
std::string repeat(std::string_view piece, size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

TEST(ChapterSearch, FastEqualsPlainOnAdversarialTexts) {
    std::string acrossMiB = repeat("正文的第一个字。\r\n", 3 << 20);
    // Replaces 12 bytes starting five bytes before each MiB mark, so each inserted heading line
    // straddles a 1 MiB boundary.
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
    // Random mixes of the expression's own pieces and lone high bytes that can pair with their
    // neighbours into characters.
    const std::vector<std::string> pieces = {
        "第", "章", "回", "一",   "十", "千", "1",    "9",    "(",    ")",    ".",    ". ", "　",
        "：", "、", " ",  "\r\n", "\n", "x",  "\xB5", "\xDA", "\xBA", "\xA1", "\xD2", "的", "在"};
    // A fixed seed gives the same 40 texts of at least 8192 bytes on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 8192) text += pieces[random() % pieces.size()];
        expectSameMatches(text, "round " + std::to_string(round));
    }
}

}  // namespace
}  // namespace pagora
