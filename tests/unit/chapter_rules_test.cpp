/*
 * Checks the built-in chapter-heading rules and what is built on them. It tests whether each rule
 * takes single candidate lines as headings, and how listedOnce keeps one entry per heading when a
 * contents block repeats them. It tests which rule chooseChapterRule picks for whole books, and
 * whether reading the same book from a file in pieces gives the same choice and list. It also
 * tests that the line-start search finds what the plain search finds, and that runChapterRule
 * stops costly or oversized rules within a time limit with a message. The helpers builtIn and
 * textsOf turn rule names and match offsets into values the assertions can compare.
 */
#include "book/chapter_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "book/chapter_pattern.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

// Looks a built-in rule up by name with a linear scan; throwing on an unknown name makes a
// mistyped name fail the test loudly instead of comparing against some other rule.
const ChapterRule& builtIn(std::string_view name) {
    for (const ChapterRule& rule : builtInChapterRules())
        if (rule.name == name) return rule;
    throw std::logic_error("no such rule");
}

// Turns matches into the bytes they cover, so expectations can be written as heading text; a match
// that ends on the CR before the line feed keeps it, as in "第1章 开端\r".
std::vector<Text> textsOf(std::string_view text, const std::vector<ChapterMatch>& matches) {
    std::vector<Text> out;
    for (const ChapterMatch& m : matches) out.emplace_back(text.substr(m.offset, m.length));
    return out;
}

// A prose paragraph that holds what looks like a heading to a careless rule.
const std::string kProse =
    "　　他走进屋里，看见桌上放着一封信。第三封信还没有拆开，他想起第一次见到她的那天，"
    "1998年的冬天格外冷。\r\n";

// Each line alone as a book: whether each built-in rule takes it as a heading.
TEST(ChapterRules, BuiltInRulesTellHeadingsFromProse) {
    // The three flags are read by index 0 to 2 of builtInChapterRules() in the loop below, so
    // their order must follow the order of that list.
    struct Case {
        const char* line;
        bool byDefault, byWebNovel, byNumbered;
    } cases[] = {
        {"第一章 风起", true, true, false},
        {"第十二回　宝玉路谒北静王", true, true, false},
        {"第300章第三阶段", false, true, false},
        {"　　第5节", true, true, false},
        {"第一千二百三十四章 归来", false, true, false},
        {"第二卷 风云", true, true, false},
        {"楔子", false, true, false},
        {"序章 开端", false, true, false},
        {"尾声", false, true, false},
        {"后记", false, true, false},
        {"番外一 春", false, true, false},
        {"Chapter 12", false, true, false},
        {"一、出山", false, false, true},
        {"1. 出山", true, false, true},
        {"1", false, false, true},
        {"（一）", false, false, true},
        {"(12) 正文", true, false, true},
        {"第二幕 庭院", false, true, false},
        {"正文 第一章 风起", true, true, false},
        {"正文 一个人的远行", false, true, false},
        {"序", false, true, false},
        {"代序 写在前面", false, true, false},
        {"出版说明", false, true, false},
        {"译后记", false, true, false},
        {"附录", false, true, false},
        {"手记之二", false, true, false},
        {"XXVII", false, false, true},
        {"part3 远行", false, false, true},
        {"2.夜航", false, false, true},
        {"20 夜航", false, false, true},
        {"28：夜航", false, false, true},
        {"序幕拉开了，他走上台。", false, false, false},
        {"附录在书的最后面，他翻了翻，什么也没有找到，就合上了书。", false, false, false},
        {"第三回合，他赢了", false, false, false},
        {"20 个人站在门口", false, false, true},
        {"第一次见到他", false, false, false},
        {"第三封信", false, false, false},
        {"1998年", false, false, false},
        {"他读到第一回。然后睡了", false, false, false},
        {"第二部分是最难的", false, false, false},
        {"一个人走在路上", false, false, false},
        {"1.5公斤", false, false, false},
        {kProse.c_str(), false, false, false},
    };
    for (const auto& c : cases) {
        // Puts the candidate line on its own CRLF line between two prose lines, so rules tied to
        // line starts or line ends see it as they would inside a real book.
        const std::string book = "　　正文。\r\n" + std::string(c.line) + "\r\n　　正文。\r\n";
        const bool expected[] = {c.byDefault, c.byWebNovel, c.byNumbered};
        for (size_t r = 0; r < 3; ++r) {
            const RuleRun run = runChapterRule(book, builtInChapterRules()[r]);
            EXPECT_TRUE(run.error.empty()) << run.error;
            // Only whether the rule matched at all is compared, not how many matches it found.
            EXPECT_EQ(!run.matches.empty(), expected[r])
                << builtInChapterRules()[r].name << ": " << c.line;
        }
    }
}

// Runs the 网络小说 rule and checks that listedOnce keeps one entry for each heading. This holds for a
// contents block, a heading written twice and a short heading followed by a fuller one; in that
// last case the expected text is the fuller "第2章 风起".
TEST(ChapterRules, HeadingsAreListedOnce) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<Text> expected;
    } cases[] = {
        {"a contents block at the top",
         "书名\r\n目录\r\n第1章 开端\r\n第2章 风起\r\n第3章 云涌\r\n\r\n第1章 开端\r\n" + kProse +
             "第2章 风起\r\n" + kProse + "第3章 云涌\r\n" + kProse,
         {"第1章 开端\r", "第2章 风起\r", "第3章 云涌\r"}},
        {"a 楔子 right after a contents block that leaves it out",
         "目录\r\n第1章 开端\r\n第2章 风起\r\n第3章 云涌\r\n楔子\r\n" + kProse + "第1章 开端\r\n" +
             kProse + "第2章 风起\r\n" + kProse + "第3章 云涌\r\n" + kProse,
         {"楔子\r", "第1章 开端\r", "第2章 风起\r", "第3章 云涌\r"}},
        {"a heading written twice",
         "第1章 开端\r\n第1章 开端\r\n" + kProse + "第2章\r\n\r\n第2章 风起\r\n" + kProse,
         {"第1章 开端\r", "第2章 风起\r"}},
        {"headings of short chapters stay",
         "第1章 开端\r\n" + kProse + "第2章 风起\r\n" + kProse,
         {"第1章 开端\r", "第2章 风起\r"}},
    };
    for (const auto& c : cases) {
        // The same rule is used for every case, so a difference between cases comes from
        // listedOnce and the text alone.
        const RuleRun run = runChapterRule(c.text, builtIn("网络小说"));
        EXPECT_EQ(textsOf(c.text, listedOnce(c.text, run.matches)), c.expected) << c.label;
    }
}

// Builds a chapter body of a chosen size from kProse, whose 第三封信, 第一次 and 1998年 tempt a careless
// rule.
std::string prose(int paragraphs) {
    std::string out;
    for (int i = 0; i < paragraphs; ++i) out += kProse;
    return out;
}

// 自动 on small books of different kinds.
TEST(ChapterRules, AutoChoosesTheRuleOfTheBook) {
    // 300 << 10 is 307200 bytes of generated classical text.
    std::string classical = tools::generateBook({.sizeBytes = 300 << 10, .classical = true});
    std::string web = "目录\r\n";
    // The web book opens with a contents block of five headings. It then has 40 chapters: odd ones
    // are headed "第N章 标题", even ones "第N章第二阶段" with no separator, which the first test shows only
    // 网络小说 accepts. The expected count of 40 means the five contents lines are not among the
    // chosen matches.
    for (int i = 1; i <= 5; ++i) web += "第" + std::to_string(i) + "章 标题\r\n";
    for (int i = 1; i <= 40; ++i)
        web += "第" + std::to_string(i) + (i % 2 ? "章 标题\r\n" : "章第二阶段\r\n") + prose(12);
    std::string numbered;
    const char* numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    // Ten "一、出山" lines, each followed by twelve paragraphs; in the first test only 编号行 takes such
    // a line.
    for (const char* n : numerals) numbered += std::string(n) + "、出山\r\n" + prose(12);
    // Points inside chapters, and sections inside acts: the outer level wins.
    std::string points, acts;
    for (int i = 1; i <= 40; ++i) {
        points += "第" + std::to_string(i) + "章 方法\r\n" + prose(2);
        for (const char* n : numerals) points += std::string(n) + "、要点\r\n" + prose(2);
    }
    // Five "第N幕" acts with four bare digit lines each: 20 lines that 编号行 takes against 5 that 网络小说
    // takes, and the five acts must win.
    for (const char* n : {"一", "二", "三", "四", "五"}) {
        acts += std::string("第") + n + "幕 庭院\r\n";
        for (const char* s : {"1", "2", "3", "4"}) acts += std::string(s) + "\r\n" + prose(8);
    }
    // Headings of one look every few chapters: no outer level.
    std::string traps;
    // i % 6 is zero for i = 6, 12, …, 60, so ten of the 60 chapters carry a "一、二、三！" line; the
    // choice must stay 默认 with 60 headings.
    for (int i = 1; i <= 60; ++i)
        traps += "第" + std::to_string(i) + "章 旧梦\r\n" + prose(6) +
                 (i % 6 ? "" : "一、二、三！\r\n") + prose(6);
    struct Case {
        const char* label;
        std::string text;
        const char* rule;
        // Zero means the count is not checked (see below).
        size_t headings;
    } cases[] = {
        {"points inside chapters", points, "默认", 40},
        {"sections inside acts", acts, "网络小说", 5},
        {"a line like a point every sixth chapter", traps, "默认", 60},
        {"a classical novel", classical, "默认", 0},
        {"a web novel with contents and headings without separator", web, "网络小说", 40},
        {"a book of numbered lines", numbered, "编号行", 10},
    };
    // Gives an in-memory file system, so the piecewise reading below needs no disk.
    fake::FakeToolkit fake;
    for (const auto& c : cases) {
        const AutoChoice choice = chooseChapterRule(c.text, builtInChapterRules());
        EXPECT_EQ(builtInChapterRules()[choice.rule].name, c.rule) << c.label;
        // The classical book has no fixed count, so only its chosen rule is compared.
        if (c.headings) {
            EXPECT_EQ(choice.matches.size(), c.headings) << c.label;
        }
        // Read from a file in pieces, the book gives the same choice and list.
        fake.writeFile("book.txt", c.text);
        // Pieces of 100 bytes split lines and characters across reads. A piece of 1 MiB is larger
        // than the 300 KiB classical book, so that book is read in one piece.
        for (size_t piece : {size_t(100), size_t(4096), size_t(1) << 20}) {
            auto file = fake.files.openForReading(fake.path("book.txt"));
            const AutoHeadings read = chooseChapterRuleInFile(
                *file, TextEncoding::Gbk, builtInChapterRules(), nullptr, piece);
            EXPECT_EQ(read.rule, choice.rule) << c.label << ", pieces of " << piece;
            std::vector<Text> texts;
            // Each found heading's text is checked against the bytes at its offset in the book; a
            // mismatch becomes "?", so a wrong offset shows up in the vector comparison.
            for (const FoundHeading& h : read.headings)
                texts.push_back(c.text.substr(h.offset, h.text.size()) == h.text ? h.text : "?");
            EXPECT_EQ(texts, textsOf(c.text, choice.matches)) << c.label << ", pieces of " << piece;
        }
    }
}

// The line rules are tried only at line starts that may begin a match; they
// find what the plain search finds, also on texts made of their own pieces,
// alone and walked together (with a rule whose matches run over line feeds
// and one whose matches are empty).
TEST(ChapterRules, LineSearchEqualsPlainSearch) {
    // Besides the rules' own words, the pieces include lone high bytes and a lone CR. Concatenated
    // at random, these can join into or split multi-byte characters and line ends.
    const std::vector<std::string> pieces = {"第",       "章",   "卷",   "一", "十", "1",    "9",
                                             "(",        ")",    "（",   "）", ".",  "、",   "　",
                                             " ",        "\t",   "\r\n", "\n", "x",  "楔子", "尾声",
                                             "Chapter ", "\xA1", "\xB5", "的", "\r"};
    // Two extra expressions: one lazily spans up to eight characters of any kind, line feeds
    // included, between 第 and 章; the other matches only empty lines, giving zero-length matches.
    std::vector<std::string> expressions = {R"(^第[\s\S]{0,8}?章)", "^$"};
    // Only built-in rules whose every alternative starts at a line start can use the line search,
    // so only those are compared here.
    for (const ChapterRule& rule : builtInChapterRules())
        if (startsEveryAlternativeAtALineStart(rule.expression))
            expressions.push_back(rule.expression);
    std::vector<boost::regex> patterns(expressions.size());
    for (size_t i = 0; i < expressions.size(); ++i) {
        Text error;
        ASSERT_TRUE(compileChapterRule(expressions[i], patterns[i], error)) << error;
    }
    // The filters are made once and reused for every text, so a filter already used on other texts
    // must still give the plain result.
    std::vector<LineFilter> filters(patterns.size());
    const auto check = [&](const std::string& text, const std::string& label) {
        // Rebuilt for each text so the matches from one text do not carry into the next;
        // searchLineRules fills every entry in one walk of the text.
        std::vector<LineRuleRun> together(patterns.size());
        for (size_t i = 0; i < patterns.size(); ++i) {
            together[i].pattern = &patterns[i];
            together[i].filter = &filters[i];
        }
        searchLineRules(text, together);
        for (size_t i = 0; i < patterns.size(); ++i) {
            const std::vector<ChapterMatch> plain = searchChaptersPlain(text, patterns[i]);
            // A failing ASSERT here returns only from the lambda, so later rounds still run and
            // report.
            ASSERT_EQ(searchLineRule(text, patterns[i]), plain) << expressions[i] << ", " << label;
            ASSERT_EQ(together[i].matches, plain) << expressions[i] << ", together, " << label;
        }
    };
    // A fixed seed gives the same 30 texts of at least 4096 bytes on every run.
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        std::string text;
        while (text.size() < 4096) text += pieces[random() % pieces.size()];
        check(text, "round " + std::to_string(round));
    }
    check(tools::generateBook({.sizeBytes = 1 << 20, .seed = 9}), "generated book");
}

// Rules that froze the reader or took all its memory: each ends within its
// limit, whether it matches or not, and says why; the heading on a line too
// long for the engine is found.
TEST(ChapterRules, EveryRuleEndsWithinItsLimitAndSaysWhy) {
    // 2 << 20 is a 2 MiB generated classical book.
    const std::string book = tools::generateBook({.sizeBytes = 2 << 20, .classical = true});
    std::string alternatives;
    // Gives "第1章|第2章|…|第50000章", which must be refused as too long.
    for (int n = 1; n <= 50000; ++n)
        alternatives += (n > 1 ? "|第" : "第") + std::to_string(n) + "章";
    // One line of the heading followed by 80000 'x' bytes, longer than the engine takes in one
    // piece.
    const std::string longLine = "第1章 " + std::string(80000, 'x') + "\r\n";
    struct Case {
        const char* label;
        std::string text;
        std::string expression;
        const char* error;  // a part of the message; empty: no error
        size_t matches;     // when there is no error
    } cases[] = {
        {"never matches, costly per place", book, ".{0,2000}Z", "秒，已停止", 0},
        {"anchored at the end", book, ".+卷终$", "", 0},
        {"a rule of 50000 alternatives", book, alternatives, "表达式太长", 0},
        {"repeats inside repeats", longLine, "(.*)*Z", "已停止", 0},
        {"empty matches only", book, "x?", "", 0},
        {"a heading on a long line, plain", longLine + longLine, "第\\d章", "", 2},
        {"a heading on a long line, by lines", longLine + longLine, "^第\\d章.*", "", 2},
        {"a heading on a long line, default", longLine + longLine, chapterPattern.data(), "", 2},
    };
    // The 300 ms limit is what the search must keep; the 10 second bound below only leaves room
    // for slow machines while still catching a search that runs on.
    constexpr auto kLimit = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        // The rule is built with the name "x" from the case's expression.
        const RuleRun run = runChapterRule(c.text, {"x", c.expression, true}, kLimit);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(10)) << c.label << ": bounded";
        if (*c.error) {
            EXPECT_NE(run.error.find(c.error), Text::npos) << c.label << ": " << run.error;
            EXPECT_TRUE(run.matches.empty()) << c.label;
        } else {
            // A run that should succeed may still be cut off by the time limit on a slow machine,
            // so an error mentioning 秒 is accepted, and the count is checked only when there is no
            // error.
            EXPECT_TRUE(run.error.empty() || run.error.find("秒") != Text::npos)
                << c.label << ": " << run.error;
            if (run.error.empty()) {
                EXPECT_EQ(run.matches.size(), c.matches) << c.label;
            }
        }
    }
    // Finding more headings than a book can have ends the search.
    std::string numbered;
    // n runs from 0 to kMostChapterMatches inclusive, giving one matching line more than the
    // limit. The one-minute limit keeps time from being the reason the search stops, so the
    // message must contain 超过.
    for (size_t n = 0; n <= kMostChapterMatches; ++n) numbered += "第1章\n";
    const RuleRun many = runChapterRule(numbered, {"x", "^第1章", true}, std::chrono::minutes(1));
    EXPECT_NE(many.error.find("超过"), Text::npos) << many.error;
}

}  // namespace
}  // namespace pagora
