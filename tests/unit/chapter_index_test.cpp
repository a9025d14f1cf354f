/*
 * Tests the chapter index. The file is read as the loader reads it: 0x00 and 0x1A bytes are
 * dropped, and a UTF-8 book is converted to code page 936 text. The tests also cover heading
 * matching by the built-in rule, searching in pieces, files that change while read, and keeping
 * only the newest result. buildChapterIndex posts its result, which reaches state.chapters.titles
 * only when fake.events.drain() runs queued tasks. Titles keep the CR of a CR LF line, and an
 * index that finds no headings holds the single noChaptersText entry.
 */
#include "book/chapter_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <utility>

#include "book/chapter_pattern.h"
#include "book/chapter_search.h"
#include "book/chapter_text.h"
#include "book/decoding.h"
#include "book/utf8_table.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"
#include "fake/reference_book_text.h"
#include "toolkit/codepage.h"
#include "view/build_chapter_index.h"

namespace pagora {
namespace {

TextEncoding encodingOf(bool utf8) {
    return utf8 ? TextEncoding::Utf8 : TextEncoding::Gbk;
}

using fake::FakeToolkit;

// This is the expected result when no heading is found: one entry, never an empty list.
std::vector<Text> none() {
    return {Text(noChaptersText)};
}

// `head`, `count` letters x, then `tail`.
std::string lineOf(const char* head, size_t count, const char* tail) {
    std::string line = head;
    line.append(count, 'x');
    line.append(tail);
    return line;
}

// Indexes one file written as `bytes` and waits for the result.
std::vector<Text> indexOf(std::string_view bytes, bool utf8) {
    // The model's encoding, not the bytes, decides whether the file is converted from UTF-8.
    // Draining lets the posted result land in the titles.
    FakeToolkit fake;
    ReaderState state(fake.toolkit());
    fake.writeFile("book.txt", bytes);
    state.book.loadPath = fake.path("book.txt");
    state.book.model = *BookModel::fromBoxes({}, encodingOf(utf8));
    buildChapterIndex(state);
    fake.events.drain();
    return state.chapters.titles;
}

TEST(ChapterIndexBuild, ReadsTheFileAsTheLoaderSeesIt) {
    // The source literals are code page 936 bytes, and cp936ToUtf8 makes the UTF-8 copy of the
    // book.
    const std::string utf8 = cp936ToUtf8("第一章 风起\r\n\r\n正文\r\n第二章 云涌\r\n");
    struct Case {
        const char* label;
        std::string bytes;
        bool utf8;
        std::vector<Text> expected;
    } cases[] = {
        {"blank lines kept", "第一章\r\n\r\n第二章 x\r\n", false, {"第一章\r", "第二章 x\r"}},
        {"0x00 and 0x1A dropped, text after them kept",
         std::string("第\0一章 风\x1A起\r\n\x1A第二章 云\r\n", 27),
         false,
         {"第一章 风起\r", "第二章 云\r"}},
        {"UTF-8 book: entries in code page 936", utf8, true, {"第一章 风起\r", "第二章 云涌\r"}},
        {"UTF-8 book with a byte-order mark",
         "\xEF\xBB\xBF" + utf8,
         true,
         {"第一章 风起\r", "第二章 云涌\r"}},
        {"UTF-8 book not converted when not judged so", utf8, false, none()},
        {"empty file", "", false, none()},
    };
    for (const auto& c : cases) EXPECT_EQ(indexOf(c.bytes, c.utf8), c.expected) << c.label;
}

// The built-in rule matches by characters: each line is indexed as a code
// page 936 book and as its UTF-8 twin, and both give the same entries.
TEST(ChapterIndexBuild, BuiltInRuleMatchesByCharactersInBothEncodings) {
    // A heading needs its heading word on the same line as 第, followed by a separator or the line
    // end. The marker followed by 。，or ” inside prose is no heading. A 第 formed by the bytes of
    // two neighbouring characters does not count, because matching is by whole characters. In an
    // LF book the title has no CR to keep.
    struct Case {
        const char* label;
        std::string text;
        std::vector<Text> expected;
    } cases[] = {
        {"a heading", "第一章 风起\r\n正文\r\n", {"第一章 风起\r"}},
        {"第一回。 in prose", "他读到第一回。又说\r\n", none()},
        {"第二卷， in prose", "翻开第二卷，他说\r\n", none()},
        {"第一部” in prose", "“这是第一部”\r\n", none()},
        {"第 from a trail byte and a lead byte", "业冢章 x\r\n", none()},
        {"第 and its heading word on two lines", "第一\r\n章 开始\r\n", none()},
        {"heading word and separator on two lines", "第一章\r\n开始\r\n", {"第一章\r"}},
        {"an LF book: the heading word ends the line", "第九回\n他\n", {"第九回"}},
        {"the point of a numbered line", "1. 开始\n2.\n", {"1. 开始", "2."}},
    };
    // Each case runs twice, and both runs must give the same titles.
    for (const auto& c : cases) {
        EXPECT_EQ(indexOf(c.text, false), c.expected) << c.label << ", code page 936";
        EXPECT_EQ(indexOf(cp936ToUtf8(c.text), true), c.expected) << c.label << ", UTF-8";
    }
}

// What the expression of earlier versions, matched byte by byte, found at the
// start of a line on the generated novels (their headings) is still found,
// byte for byte.
TEST(ChapterIndexBuild, BuiltInRuleKeepsTheHeadingsOfTheGeneratedNovels) {
    // This byte-wise expression is the reference. Each of its matches that starts a line must
    // appear, byte for byte, in findChapterTitles' result.
    const boost::regex bytewise(
        "\xB5\xDA.{1,12}(\xD5\xC2|\xBD\xDA|\xBE\xED|\xBC\xAF|\xB2\xBF|\xC6\xAA|"
        "\xBB\xD8)[\\s\xA1\xA1:\xA3\xBA\\.\xA1\xA2][^\\n]*",
        boost::regex::perl);
    struct Case {
        const char* label;
        tools::BookOptions options;
    } cases[] = {
        {"modern", {.sizeBytes = 2 << 20, .seed = 3}},
        {"modern, LF", {.sizeBytes = 1 << 20, .lfOnly = true, .seed = 4}},
        {"classical", {.sizeBytes = 2 << 20, .seed = 5, .classical = true}},
    };
    for (const auto& c : cases) {
        const std::string book = tools::generateBook(c.options);
        const std::vector<Text> found = findChapterTitles(book);
        size_t headings = 0, at = 0;
        for (boost::sregex_iterator it(book.begin(), book.end(), bytewise), end; it != end; ++it) {
            const size_t offset = size_t(it->position());
            // Matches that do not start a line are skipped. Offset 0 counts as a line start.
            if (offset > 0 && book[offset - 1] != '\n') continue;
            ++headings;
            const Text heading = it->str();
            while (at < found.size() && found[at] != heading) ++at;
            ASSERT_LT(at, found.size()) << c.label << ": lost " << offset;
        }
        // At least 11 line-start headings per book make sure the check above actually ran.
        EXPECT_GT(headings, 10u) << c.label;
    }
}

// A file that cannot be opened replaces the old titles with the no-chapters entry at once, without
// any draining.
TEST(ChapterIndexBuild, FileThatCannotBeOpenedGivesNoChapters) {
    FakeToolkit fake;
    ReaderState state(fake.toolkit());
    state.chapters.titles = {"old"};
    state.book.loadPath = fake.path("missing.txt");
    buildChapterIndex(state);
    EXPECT_EQ(state.chapters.titles, none());
}

// A UTF-8 book larger than one read is converted piece by piece; the pieces
// must add up to the conversion of the whole text.
TEST(ChapterIndexBuild, LargeUtf8BookReadsAsOneConversion) {
    // The book is 9 MiB, with insertions at 4 MiB and 8 MiB. Once the NUL is dropped, the bytes on
    // either side of it become adjacent, and the converted text must treat them as joined, just as
    // `cleaned` does.
    std::string book = tools::generateBook({.sizeBytes = 9 << 20, .utf8 = true, .seed = 5});
    book.insert(4 << 20, std::string("\xE4\xB8\0\xAD\xFF\x1A", 6));  // a cut sequence, NUL, EOF
    book.insert(8 << 20, "\xF0\x9F\x98\x80");                        // outside code page 936
    FakeToolkit fake;
    fake.writeFile("big.txt", book);
    auto file = fake.files.openForReading(fake.path("big.txt"));
    ASSERT_TRUE(file);
    std::string cleaned;
    // `cleaned` drops the same 0x00 and 0x1A bytes the reader drops before conversion.
    for (char c : book)
        if (c != 0x00 && c != 0x1A) cleaned.push_back(c);
    EXPECT_EQ(readChapterSearchText(*file, TextEncoding::Utf8), utf8ToAnsi(cleaned));
}

// The index reads the file in pieces and keeps only a window of its text: at
// every piece size it finds what the plain search of the whole text finds,
// also where a heading, the bytes that decide it or its line straddle the
// edges of the pieces.
TEST(ChapterIndexBuild, SearchInPiecesFindsWhatThePlainSearchOfTheWholeTextFinds) {
    struct Case {
        const char* label;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"a generated book", tools::generateBook({.sizeBytes = 200 << 10, .seed = 7}), false},
        {"a generated UTF-8 book",
         tools::generateBook({.sizeBytes = 200 << 10, .utf8 = true, .seed = 8}), true},
        {"short headings on consecutive lines",
         "第3章\r\n第4章\r\n第5章\r\n(一) 引子\r\n(12) x\r\n1. 开始\r\n1234567. x\r\n", false},
        {"a heading on a long line", lineOf("第一章 ", 20000, "\r\n第二章 b\r\n"), false},
        {"a heading split over two lines", "x第\r\n一章 开始\r\n", false},
        {"a four-byte character before a heading", "\x81\x30\x81\x30第一章 a\r\n", false},
        {"a heading at the very end, no line break", "abc\r\n第一章 结尾", false},
        {"NUL bytes around a heading", std::string("\0第\0一章 风起\r\n\0", 15), false},
        {"no heading", std::string(3000, 'x'), false},
    };
    // The plain search over the whole converted text is the reference. Pieces of 7 bytes split
    // almost every heading, while 1 MiB holds each short case in one piece.
    const boost::regex pattern = compileChapterPattern();
    for (const auto& c : cases) {
        FakeToolkit fake;
        fake.writeFile("b.txt", c.bytes);
        auto whole = fake.files.openForReading(fake.path("b.txt"));
        const Text text = readChapterSearchText(*whole, encodingOf(c.utf8));
        std::vector<Text> plain;
        for (const ChapterMatch& m : searchChaptersPlain(text, pattern))
            plain.push_back(text.substr(m.offset, m.length));
        // findChapterTitlesInFile gives the no-chapters entry rather than an empty list, so an
        // empty plain result is mapped the same way.
        if (plain.empty()) plain = none();
        for (size_t piece : {size_t(7), size_t(64), size_t(4096), size_t(1) << 20}) {
            auto file = fake.files.openForReading(fake.path("b.txt"));
            EXPECT_EQ(findChapterTitlesInFile(*file, encodingOf(c.utf8), nullptr, piece), plain)
                << c.label << ", pieces of " << piece;
        }
    }
}

// A book file truncated, replaced or deleted while it is indexed: the index
// ends with what it could read, and never crashes or waits.
TEST(ChapterIndexBuild, FileChangedWhileIndexed) {
    // Calls `change` once, after the first read.
    class ChangingFile : public ReadableFile {
      public:
        // Size and reads pass through to the wrapped file. std::exchange clears change_ before the
        // call, so the change runs once, after the first read has returned.
        ChangingFile(std::unique_ptr<ReadableFile> file, std::function<void()> change)
            : file_(std::move(file)), change_(std::move(change)) {}
        int64_t size() const override { return file_->size(); }
        int64_t readAt(int64_t offset, char* out, int64_t count) override {
            const int64_t got = file_->readAt(offset, out, count);
            if (change_) std::exchange(change_, nullptr)();
            return got;
        }

      private:
        std::unique_ptr<ReadableFile> file_;
        std::function<void()> change_;
    };
    // The heading line is 13 bytes in code page 936, so each chapter is 13 + 5000 + 2 = 5015
    // bytes, and 20 of them make 100300.
    const std::string chapter = lineOf("第一章 风起\r\n", 5000, "\r\n");
    std::string book;
    for (int i = 0; i < 20; ++i) book += chapter;
    FakeToolkit fake;
    const auto path = fake.root / "b.txt";
    struct Case {
        const char* label;
        std::function<void()> change;
        size_t expected;  // entries
    } cases[] = {
        {"truncated", [&] { std::filesystem::resize_file(path, 7000); }, 2},
        {"truncated to nothing", [&] { std::filesystem::resize_file(path, 0); }, 1},
        // The open file stays readable as it was.
        {"deleted", [&] { std::filesystem::remove(path); }, 20},
        {"replaced",
         [&] {
             fake.writeFile("other.txt", "nothing");
             // Renaming over the path leaves the open handle reading the old contents, so all 20
             // titles are found.
             std::filesystem::rename(fake.root / "other.txt", path);
         },
         20},
    };
    for (const auto& c : cases) {
        // The book is written again for every case, because the previous case's change altered it.
        fake.writeFile("b.txt", book);
        ChangingFile file(fake.files.openForReading(fake.path("b.txt")), c.change);
        const std::vector<Text> titles =
            findChapterTitlesInFile(file, TextEncoding::Gbk, nullptr, 4096);
        EXPECT_EQ(titles.size(), c.expected) << c.label;
        // The first read always covers the first heading, so it leads in every case.
        EXPECT_EQ(titles.front(), "第一章 风起\r") << c.label;
    }
}

// The fast conversion gives utf8ToAnsi's bytes: every character below
// U+10000 once, and random mixtures of valid, invalid and foreign sequences.
TEST(ChapterIndexBuild, FastUtf8ConversionEqualsTheReference) {
    // Every code point from 1 to 0xFFFF, surrogates excepted, is encoded by hand in 1, 2 or 3
    // bytes. For example, 0x20AC gives 0xE2, 0x80|(0x82&0x3F)=0x82, then 0x80|0x2C=0xAC. The
    // reference converts each character on its own, and ASCII passes through unchanged.
    std::string every;
    Text reference;
    for (uint32_t cp = 1; cp < 0x10000; ++cp) {
        std::string ch;
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x80)
            ch = {char(cp)};
        else if (cp < 0x800)
            ch = {char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))};
        else
            ch = {char(0xE0 | cp >> 12), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
        every += ch;
        reference += cp < 0x80 ? ch : fake::referenceCharacter(ch);
    }
    Text fast;
    appendUtf8AsAnsiFast(every, fast);
    EXPECT_EQ(fast, reference) << "every character below U+10000";

    // The pieces mix whole characters, a byte-order mark, a four-byte sequence, cut sequences,
    // lone bytes and invalid forms, so random joins also make sequences that are cut across
    // pieces.
    const std::vector<std::string> pieces = {"a",
                                             "\r\n",
                                             "中",
                                             "第",
                                             "€",
                                             "·",
                                             "\xEF\xBB\xBF",
                                             "\xF0\x9F\x98\x80",
                                             "\xE4\xB8",
                                             "\xE4",
                                             "\xB8",
                                             "\xAD",
                                             "\xC0\x80",
                                             "\xED\xA0\x80",
                                             "\xE0\x80\x80",
                                             "\xF4\x90\x80\x80",
                                             "\xFF",
                                             "\xC3\xA9",
                                             "\xEE\x80\x80"};
    // The fixed seed makes the 200 rounds of 40 pieces the same on every run. ASSERT stops at the
    // first round that differs.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int n = 0; n < 40; ++n) text += pieces[random() % pieces.size()];
        Text fastPiece;
        appendUtf8AsAnsiFast(text, fastPiece);
        ASSERT_EQ(fastPiece, fake::referenceBookText(text)) << "round " << round;
    }
}

// A second build started before any drain wins. A cancel, or a change of loadPath before the
// result lands, drops the pending result, so the titles from b.txt stay through every step.
TEST(ChapterIndexBuild, OnlyTheNewestIndexIsApplied) {
    FakeToolkit fake;
    ReaderState state(fake.toolkit());
    fake.writeFile("a.txt", "第一章 甲\r\n");
    fake.writeFile("b.txt", "第二章 乙\r\n");

    state.book.loadPath = fake.path("a.txt");
    buildChapterIndex(state);
    state.book.loadPath = fake.path("b.txt");
    buildChapterIndex(state);
    fake.events.drain();
    EXPECT_EQ(state.chapters.titles, (std::vector<Text>{"第二章 乙\r"})) << "a newer index";

    state.book.loadPath = fake.path("a.txt");
    buildChapterIndex(state);
    cancelChapterIndex(state);  // a new load starts
    fake.events.drain();
    EXPECT_EQ(state.chapters.titles, (std::vector<Text>{"第二章 乙\r"})) << "a new load";

    buildChapterIndex(state);
    cancelChapterIndex(state);
    fake.events.drain();
    EXPECT_EQ(state.chapters.titles, (std::vector<Text>{"第二章 乙\r"})) << "cancelled";

    buildChapterIndex(state);
    state.book.loadPath = fake.path("b.txt");  // another book is being loaded
    fake.events.drain();
    EXPECT_EQ(state.chapters.titles, (std::vector<Text>{"第二章 乙\r"})) << "another book";
}

// The state is destroyed while the worker may still run, and the drain afterwards must not touch
// it. The second part polls up to 300 drains for the result. substr(0, 2) takes two bytes, which
// is one code page 936 character.
TEST(ChapterIndexBuild, ResultWaitsForTheEventLoopAndOutlivesNoState) {
    FakeToolkit fake;
    fake.writeFile("big.txt", tools::generateBook({.sizeBytes = 8 << 20, .seed = 6}));
    {
        ReaderState state(fake.toolkit());
        state.book.loadPath = fake.path("big.txt");
        buildChapterIndex(state);
        EXPECT_TRUE(state.chapters.titles.empty()) << "nothing changes before the hand-over";
    }                     // the state goes while the worker runs
    fake.events.drain();  // a task it might have posted must not touch the state

    ReaderState state(fake.toolkit());
    state.book.loadPath = fake.path("big.txt");
    buildChapterIndex(state);
    // 自动 tries every rule: on a busy machine that takes a while.
    for (int i = 0; i < 300 && state.chapters.titles.empty(); ++i) fake.events.drain();
    ASSERT_GT(state.chapters.titles.size(), 100u);
    EXPECT_EQ(state.chapters.titles[0].substr(0, 2), "第");
}

}  // namespace
}  // namespace pagora
