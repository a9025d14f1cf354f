#include "book/text_search.h"

#include <gtest/gtest.h>

#include <memory>

namespace pagora {
namespace {

// A box of `text` whose display lines start at `starts`.
std::shared_ptr<const WrapBox> boxOf(std::string_view text, std::vector<uint32_t> starts) {
    return std::make_shared<WrapBox>(Text(text), std::move(starts));
}

BookModel bookOf(BookModel::Boxes boxes) {
    return *BookModel::fromBoxes(std::move(boxes), TextEncoding::Gbk);
}

struct Found {
    int32_t line;
    Text context;
};

std::vector<Found> findAll(const BookModel& book, std::string_view key) {
    std::vector<Found> hits;
    findInBook(book, key, {}, [&](FindHit hit) {
        hits.push_back({hit.line, hit.context});
        return true;
    });
    return hits;
}

std::vector<int32_t> linesOf(const std::vector<Found>& hits) {
    std::vector<int32_t> lines;
    for (const Found& hit : hits) lines.push_back(hit.line);
    return lines;
}

TEST(TextSearch, FindsWhereTheWordsStandAndNowhereElse) {
    // Line 1 "天下英雄" wraps after 天下; line 3 "道证乐" holds 乐 once, and
    // the bytes C0 D6 of 乐 once more across 道 and 证. "乄" is 81 41, "乤" 81 61.
    const BookModel one =
        bookOf({boxOf("天下英雄\r\n谁是Harry\r\n道证乐\n乤乄末尾丁", {0, 4, 10, 21, 28})});
    // Two boxes: a line break ends the first, the words run on in the second.
    const BookModel two = bookOf({boxOf("甲乙\r\n", {0}), boxOf("丙丁\r\n", {0})});
    // Two boxes that split a line.
    const BookModel split = bookOf({boxOf("甲乙", {0}), boxOf("丙丁\r\n", {0})});
    const BookModel splitLetters = bookOf({boxOf("甲乙Ab", {0}), boxOf("Cd丙丁\r\n", {0})});
    struct Case {
        const char* label;
        const BookModel& book;
        const char* key;
        std::vector<int32_t> lines;
    };
    const Case cases[] = {
        {"across a wrapped line", one, "下英", {1}},
        {"on the second part of a wrapped line", one, "英雄", {2}},
        {"across a line break", one, "英雄谁是", {2}},
        {"across the end of a box", two, "乙丙", {1}},
        {"across the end of a box inside a line", split, "乙丙", {1}},
        {"letters across the end of a box inside a line", splitLetters, "乙abCD丙", {1}},
        {"a character's bytes across two others refused", one, "乐", {4}},
        {"ASCII letters in either case", one, "hARRY", {3}},
        {"a trail byte is not a letter", one, "a", {3}},
        {"a trail byte's case is its own", one, "乄", {5}},
        {"nothing", one, "不在书中", {}},
        {"the first line", one, "天", {1}},
        {"the last line", one, "丁", {5}},
        {"an empty key", one, "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(linesOf(findAll(c.book, c.key)), c.lines) << c.label;
}

TEST(TextSearch, MatchesDoNotOverlapAndTheCallerMayStop) {
    const BookModel book = bookOf({boxOf("aaaaa\r\nAAA\r\n", {0, 7})});
    // The third runs across the line break.
    EXPECT_EQ(linesOf(findAll(book, "aa")), (std::vector<int32_t>{1, 1, 1, 2}));
    int calls = 0;
    findInBook(book, "a", {}, [&](FindHit) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
    std::atomic<bool> stop{true};
    EXPECT_FALSE(findInBook(
        book, "a", {}, [](FindHit) { return true; }, &stop));
}

TEST(TextSearch, NamesTheChapterAndTheTextAround) {
    const BookModel book = bookOf({
        boxOf("目录\r\n第一章 风起\r\n第二章 云涌\r\n", {0, 6, 19}),
        boxOf("第一章 风起\r\n韩立走进了七玄门的大门，看见了一位老者。\r\n第二章 云涌\r\n韩立\r\n",
              {0, 13, 55, 68}),
    });
    std::vector<FindHit> hits;
    findInBook(book, "韩立", {"第一章 风起", "第二章 云涌", "第一章 风起", "第二章 云涌"},
               [&](FindHit hit) {
                   hits.push_back(hit);
                   return true;
               });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].chapter, "第一章 风起");
    EXPECT_EQ(hits[0].context, "韩立走进了七玄门的大门，看见");
    EXPECT_EQ(hits[1].chapter, "第二章 云涌");
    EXPECT_EQ(hits[1].context, "韩立");
    // A long line before the match is cut on a character.
    const BookModel longLine = bookOf({boxOf("一二三四五六七八九十韩立", {0})});
    ASSERT_EQ(findAll(longLine, "韩立").size(), 1u);
    EXPECT_EQ(findAll(longLine, "韩立")[0].context, "七八九十韩立");
}

TEST(TextSearch, PageOfLine) {
    EXPECT_EQ(pageOfLine(1, 10), 1);
    EXPECT_EQ(pageOfLine(10, 10), 1);
    EXPECT_EQ(pageOfLine(11, 10), 2);
    EXPECT_EQ(pageOfLine(5, 0), 0);
}

}  // namespace
}  // namespace pagora
