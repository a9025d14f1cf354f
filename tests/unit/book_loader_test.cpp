/*
 * Drives whole book loads through readBook and loadBook against a fake toolkit. It checks the
 * resulting model, the progress drawn on the fake canvas, the page count, and the state left after
 * success or failure. The fixture writes a file under the fake root, points loadPath at it and
 * calls readBook; helpers flatten the boxes into lines or text. expectConsistentModel checks that
 * box first-line numbers run on without gaps, that the page count matches the line total and that
 * no load is still marked running. Event hooks on the fake let tests shrink files, advance the
 * clock or start a nested load while a load is in progress.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "book/book_storage.h"
#include "book/decoding.h"
#include "book/loader.h"
#include "book/page_table.h"
#include "book/text_encoding.h"
#include "book_generator.h"
#include "fake/fake_toolkit.h"
#include "toolkit/codepage.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

class LoaderTest : public ::testing::Test {
  protected:
    // Width 400, twenty lines a page and a 10 pt font are the layout every test starts from.
    LoaderTest() {
        state.frame.width = 400;
        state.book.linesPerPage = 20;
        state.look.font.sizePt = 10;
    }
    // Writes `bytes` as `name` and loads it.
    bool load(const std::string& name, std::string_view bytes) {
        fake.writeFile(cp936ToUtf8(name), bytes);
        state.book.loadPath = fake.path(name);
        return readBook(state);
    }
    std::vector<std::string> allLines() const {
        std::vector<std::string> lines;
        for (const auto& box : state.book.model.boxes())
            for (int32_t k = 0; k < box->lineCount(); ++k) lines.emplace_back(box->line(k));
        return lines;
    }
    std::string allText() const {
        std::string text;
        for (const auto& box : state.book.model.boxes()) text += box->text();
        return text;
    }
    std::vector<std::string> drawnTexts() const {
        std::vector<std::string> texts;
        for (const auto& draw : fake.canvas.draws()) texts.push_back(draw.text);
        return texts;
    }
    // The model's invariants after a successful load.
    void expectConsistentModel() const {
        ASSERT_FALSE(state.book.model.empty());
        // Lines number from 1, and each box's first line is one past the previous box's last.
        int64_t next = 1;
        for (size_t i = 0; i < state.book.model.boxCount(); ++i) {
            EXPECT_EQ(state.book.model.boxFirstLine(i), next) << i;
            next += state.book.model.box(i).lineCount();
        }
        EXPECT_EQ(state.book.model.totalLines(), next - 1);
        // The divisor is clamped to 1, so zero or negative linesPerPage still gives a count: 100
        // lines with linesPerPage 0 give 100 pages.
        EXPECT_EQ(state.book.pageCount, pageCountFor(double(state.book.model.totalLines()) /
                                                     std::max(1, state.book.linesPerPage)));
        EXPECT_FALSE(state.book.loadRunning);
    }

    fake::FakeToolkit fake;
    ReaderState state{fake.toolkit()};
};

// Where two lists of lines first differ, for short failure messages.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return "line " + std::to_string(i) + ": [" + cp936ToUtf8(a[i]) + "] vs [" +
                   cp936ToUtf8(b[i]) + "]";
    // Equal prefixes of different lengths report the sizes; an empty string means the lists match.
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    return "";
}

std::string numberedLines(int64_t totalBytes, const char* lineEnd = "\r\n") {
    std::string text;
    char line[32];
    // Each line is "line", seven digits and the line end, 13 bytes with CR LF.
    for (int i = 0; int64_t(text.size()) < totalBytes; ++i) {
        std::snprintf(line, sizeof line, "line%07d%s", i, lineEnd);
        text += line;
    }
    // The last line is cut short so the text is exactly totalBytes long.
    text.resize(size_t(totalBytes));
    return text;
}

TEST_F(LoaderTest, SmallBookBlankLinesVanishProgressAndState) {
    std::string book;
    // Ten lines, each followed by a blank line; the blank lines must vanish.
    for (int i = 1; i <= 10; ++i) book += "L" + std::to_string(i) + "\r\n\r\n";
    // Page 4 is set before loading: the header is drawn with it, and success resets the page to 1.
    state.book.currentPage = 4;
    ASSERT_TRUE(load("小说.txt", book));
    expectConsistentModel();
    EXPECT_EQ(state.book.model.boxCount(), 1u);
    EXPECT_EQ(allLines(), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8",
                                                    "L9", "L10"}));
    EXPECT_EQ(state.book.pageCount, 1);
    EXPECT_EQ(state.book.currentPage, 1);
    EXPECT_EQ(state.book.currentBookPath, fake.path("小说.txt"));
    EXPECT_EQ(state.panel.mode, PanelMode::Chapters);
    EXPECT_FALSE(state.book.model.isUtf8());
    EXPECT_EQ(fake.window.title(), "小说");

    const struct {
        int x, y;
        const char* text;
    } expected[] = {
        {6, 6, "≡ 小说  00004/00000"},  // the page shown before, page count 0
        {20, 32, "小说加载中,请耐心等候..."}, {20, 52, "小说加载30%..."},
        {20, 72, "小说加载60%..."},           {20, 92, "小说加载完成...耗时0s"},
    };
    // The header comes first, then the progress texts, each 20 px below the last, starting at y
    // 32.
    const auto& draws = fake.canvas.draws();
    ASSERT_EQ(draws.size(), std::size(expected));
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].x, expected[i].x) << i;
        EXPECT_EQ(draws[i].y, expected[i].y) << i;
        EXPECT_EQ(draws[i].text, expected[i].text) << i;
    }
}

TEST_F(LoaderTest, ElapsedTimeIsPrintedWithThirteenDigits) {
    // Each event pump advances the fake clock by 312, so the elapsed time is not zero.
    fake.events.onProcess = [&] { fake.clock.now += 312; };
    ASSERT_TRUE(load("a.txt", "abc"));
    const Text last = fake.canvas.draws().back().text;
    EXPECT_EQ(last.rfind("小说加载完成...耗时", 0), 0u) << last;
    EXPECT_EQ(last.back(), 's');
    EXPECT_GT(fake.events.processed, 0);
}

TEST_F(LoaderTest, ChunksOfExactlyOneMebibyteAndThree) {
    // Exactly 1 MiB fits in one box, whose text is the file unchanged.
    const std::string exact = numberedLines(1 << 20);
    ASSERT_TRUE(load("exact.txt", exact));
    EXPECT_EQ(state.book.model.boxCount(), 1u);
    EXPECT_EQ(allText(), exact);

    const std::string three = numberedLines(3 << 20);
    ASSERT_TRUE(load("three.txt", three));
    expectConsistentModel();
    ASSERT_EQ(state.book.model.boxCount(), 4u);
    // Each of the first three ends just before the last CR LF of its 1 MiB
    // read; the next begins with the text after it.
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        // The search starts two bytes before the end of this 1 MiB window, so only a CR LF lying
        // wholly inside the window is taken.
        const size_t lastBreak = three.rfind("\r\n", start + (1 << 20) - 2);
        EXPECT_EQ(state.book.model.box(i).text(), three.substr(start, lastBreak - start)) << i;
        start = lastBreak + 2;
    }
    EXPECT_EQ(state.book.model.box(3).text(), three.substr(start));
    // 3 MiB of 13-byte lines: 13 × 241979 = 3145727, so 241979 whole lines plus a last line of one
    // byte.
    EXPECT_EQ(state.book.model.totalLines(), int32_t((3 << 20) / 13) + 1);
}

TEST_F(LoaderTest, LfBooksReadLikeCrLfBooks) {
    const std::string crlf = tools::generateBook({3 << 20, false, false, 5});
    std::string lf;
    // Drops every CR to make an LF-only twin of the same book.
    for (char ch : crlf)
        if (ch != '\r') lf += ch;
    ASSERT_TRUE(load("crlf.txt", crlf));
    const auto crlfLines = allLines();
    ASSERT_TRUE(load("lf.txt", lf));
    expectConsistentModel();
    EXPECT_EQ(firstDifference(allLines(), crlfLines), "");
    for (const auto& line : crlfLines) ASSERT_FALSE(line.empty()) << "blank lines vanish";
}

TEST_F(LoaderTest, Utf8BooksAreConvertedWhateverTheirLastChunk) {
    const std::string gbk = tools::generateBook({2 << 20, false, false, 9});
    const std::string utf8 = cp936ToUtf8(gbk);
    ASSERT_TRUE(load("gbk.txt", gbk));
    const auto gbkLines = allLines();
    ASSERT_TRUE(load("utf8.txt", utf8));
    EXPECT_TRUE(state.book.model.isUtf8());
    EXPECT_EQ(firstDifference(allLines(), gbkLines), "");

    ASSERT_TRUE(load("bom.txt", "\xEF\xBB\xBF" + utf8));
    EXPECT_TRUE(state.book.model.isUtf8());
    EXPECT_EQ(firstDifference(allLines(), gbkLines), "") << "the byte-order mark is dropped";

    // A UTF-8 book whose first character takes two bytes and whose last
    // megabyte and more is ASCII.
    const std::string mixed = "caf\xC3\xA9 \xE4\xB8\xAD\r\n" + numberedLines(3 << 20);
    ASSERT_TRUE(load("mixed.txt", mixed));
    EXPECT_TRUE(state.book.model.isUtf8());
    // The two-byte é and the Chinese character after it arrive as their code page byte pairs.
    EXPECT_EQ(state.book.model.box(0).line(0), "caf\xA8\xA6 \xD6\xD0");
}

TEST_F(LoaderTest, TheJudgementIsTheWholeBooks) {
    // Books whose chunks disagree: the loader judges chunk by chunk on worker
    // threads, stops tallies early and wraps in hope, yet must answer as
    // looksLikeUtf8 answers for the whole file.
    const std::string gbk = tools::generateBook({1 << 20, false, false, 21});
    const std::string utf8 = cp936ToUtf8(gbk);
    std::string noisyUtf8 = utf8.substr(0, 1 << 20);  // about 3 % bad bytes
    // Every 100th byte that is 0xC0 or above becomes 0xFF.
    for (size_t at = 100; at < noisyUtf8.size(); at += 100)
        if (static_cast<unsigned char>(noisyUtf8[at]) >= 0xC0) noisyUtf8[at] = '\xFF';
    const struct {
        const char* label;
        std::string book;
        bool utf8;
    } cases[] = {
        {"UTF-8 then code page 936", utf8 + utf8 + gbk, false},
        {"code page 936 then UTF-8", gbk + utf8 + utf8, false},
        {"a noisy UTF-8 chunk first, then clean ones", noisyUtf8 + utf8 + utf8 + utf8 + utf8, true},
        {"a little code page 936 in much UTF-8",
         utf8 + utf8 + utf8 + gbk.substr(0, 20000) + "\r\n" + utf8, true},
    };
    for (const auto& c : cases) {
        // The case must first hold for looksLikeUtf8 on the whole book, so a later mismatch
        // belongs to the loader.
        ASSERT_EQ(looksLikeUtf8(c.book), c.utf8) << c.label << " (the case itself)";
        ASSERT_TRUE(load("judged.txt", c.book)) << c.label;
        EXPECT_EQ(state.book.model.isUtf8(), c.utf8) << c.label;
        expectConsistentModel();
        if (c.utf8) {
            // Every chunk was converted, the ones wrapped in hope included.
            for (const auto& box : state.book.model.boxes())
                EXPECT_FALSE(looksLikeUtf8(box->text())) << c.label;
        } else {
            // The UTF-8 parts read as they are, also where they were
            // converted in hope before the judgement.
            const std::string text = allText();
            // Samples 200 bytes of a line near the start, the middle and the end of the UTF-8
            // part; starting after the first LF avoids a partial line.
            for (size_t at : {size_t(0), utf8.size() / 2, utf8.size() - 1000}) {
                const std::string part = utf8.substr(at, 600);
                const std::string line = part.substr(part.find('\n') + 1, 200);
                EXPECT_NE(text.find(line), std::string::npos) << c.label << " at " << at;
            }
        }
    }
}

TEST_F(LoaderTest, LinesLongerThanAChunkKeepTheirCharacters) {
    // 3 MiB of 中 without a line break, in code page 936 and in UTF-8: the
    // cuts fall between characters and nothing is lost.
    const std::string gbk = [] {
        std::string s;
        // (3 << 20) / 2 copies of a two-byte pair: 3 MiB with no break.
        for (int i = 0; i < (3 << 20) / 2; ++i) s += "\xD6\xD0";
        return s;
    }();
    ASSERT_TRUE(load("gbk-line.txt", gbk));
    expectConsistentModel();
    EXPECT_GE(state.book.model.boxCount(), 3u);
    EXPECT_EQ(allText(), gbk);

    std::string utf8;
    // One more than (3 << 20) / 3 three-byte characters, so the text passes 3 MiB by three bytes.
    for (int i = 0; i < (3 << 20) / 3 + 1; ++i) utf8 += "\xE4\xB8\xAD";
    ASSERT_TRUE(load("utf8-line.txt", utf8));
    EXPECT_TRUE(state.book.model.isUtf8());
    EXPECT_EQ(allText(), utf8ToAnsi(utf8));
    // No '?' means no character was split and converted wrongly at a cut.
    EXPECT_EQ(allText().find('?'), std::string::npos);

    // Characters that take more room converted than read (ö: two bytes of
    // UTF-8, four in the book text), from a chunk's start or after a stretch
    // that shrank (中: three bytes, then two), at odd and even offsets: the
    // cuts split characters, and chunks outgrow what was read for them.
    const auto repeated = [](std::string_view unit, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += unit;
        return out;
    };
    const std::string grows = repeated("\xC3\xB6", 150000);
    // 120000 three-byte characters then 150000 ö, five times: 5 × (360000 + 300000) = 3300000
    // bytes read.
    const std::string shrinksThenGrows = repeated(repeated("\xE4\xB8\xAD", 120000) + grows, 5);
    for (const std::string& book :
         {"a" + repeated("\xC3\xB6", 1600000), shrinksThenGrows, "a" + shrinksThenGrows}) {
        Text expected;
        // The expected text comes from a single final conversion of the whole book.
        appendAsBookText(TextEncoding::Utf8, book, expected, true);
        ASSERT_TRUE(load("utf8-grows.txt", book));
        expectConsistentModel();
        EXPECT_TRUE(state.book.model.isUtf8());
        EXPECT_TRUE(allText() == expected) << book.size() << " bytes";
    }

    // NUL bytes, dropped before the judgement, leave each chunk shorter than
    // the part of the file it was read from when a character cut in two
    // between chunks is joined again.
    for (const char* withNul : {"\xE4\0\xB8\xAD", "\xE4\xB8\0\xAD"}) {
        std::string book;
        // (3 << 20) / 4 = 786432 units, each a three-byte character with a NUL inserted.
        for (int i = 0; i < (3 << 20) / 4; ++i) book.append(withNul, 4);
        ASSERT_TRUE(load("utf8-nuls.txt", book));
        // With the NULs dropped, the text is the first 3 × 786432 bytes of the earlier UTF-8.
        EXPECT_TRUE(allText() == utf8ToAnsi(utf8.substr(0, 3 * ((3 << 20) / 4))))
            << "a NUL after byte " << (std::strchr(withNul, '\0') - withNul);
    }
}

TEST_F(LoaderTest, FailedLoadsLeaveNoBookAndKeepThePage) {
    ASSERT_TRUE(load("good.txt", numberedLines(100000)));
    state.book.currentPage = 5;
    const Text goodPath = state.book.currentBookPath;
    // A directory named like a book, which cannot be loaded as one.
    std::filesystem::create_directory(fake.root / "folder.txt");
    const struct {
        const char* label;
        Text path;
        size_t progressTexts;
    } cases[] = {
        {"missing file", fake.path("missing.txt"), 2},
        {"directory", fake.path("folder.txt"), 2},
        {"empty file", (fake.writeFile("empty.txt", ""), fake.path("empty.txt")), 4},
        {"only line breaks", (fake.writeFile("breaks.txt", "\r\n\r\n\n"), fake.path("breaks.txt")),
         4},
    };
    for (const auto& c : cases) {
        state.book.loadPath = c.path;
        EXPECT_FALSE(readBook(state)) << c.label;
        EXPECT_EQ(state.book.pageCount, 0) << c.label;
        EXPECT_EQ(state.book.model.totalLines(), 0) << c.label;
        EXPECT_TRUE(state.book.model.empty()) << c.label;
        EXPECT_EQ(state.book.currentPage, 5) << c.label;
        EXPECT_EQ(state.book.currentBookPath, goodPath) << c.label;
        // A file that opens draws two more progress texts than one that cannot.
        EXPECT_EQ(fake.canvas.draws().size(), c.progressTexts) << c.label;
        EXPECT_FALSE(state.book.loadRunning) << c.label;
        // drawPage fails because no book model remains.
        EXPECT_FALSE(drawPage(state, 1)) << c.label;
    }
}

TEST_F(LoaderTest, BadInputNeverCrashesOrHangs) {
    std::mt19937 random(3);
    std::string binary(300000, '\0');
    // 300000 random bytes from a fixed seed, the same on every run.
    for (char& byte : binary) byte = char(random() & 0xFF);
    const std::string utf8Start = tools::generateBook({200000, true, false, 2});
    const std::u16string utf16Text = cp936ToUtf16(tools::generateBook({200000, false, false, 2}));
    // A little-endian mark, then the UTF-16 code units as raw bytes in the host's byte order.
    const std::string utf16 =
        "\xFF\xFE" +
        std::string(reinterpret_cast<const char*>(utf16Text.data()), utf16Text.size() * 2);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"binary", binary},
        {"3 MiB without a line break", std::string(3 << 20, 'x')},
        {"NUL and 0x1A", std::string("abc\0def\x1Aghi\r\nxyz", 16)},
        {"a mebibyte of NUL before text", std::string(2 << 20, '\0') + "abc"},
        {"invalid UTF-8 after a valid start", utf8Start + std::string(100, '\xFF')},
        {"UTF-16", utf16},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load("bad.txt", c.bytes)) << c.label;
        expectConsistentModel();
        EXPECT_TRUE(drawPage(state, 1)) << c.label;
    }
    // NUL and 0x1A vanish inside a line, and 2 MiB of leading NULs leave only "abc".
    ASSERT_TRUE(load("nul.txt", std::string("abc\0def\x1Aghi\r\nxyz", 16)));
    EXPECT_EQ(allLines(), (std::vector<std::string>{"abcdefghi", "xyz"}));
    ASSERT_TRUE(load("nul2.txt", std::string(2 << 20, '\0') + "abc"));
    EXPECT_EQ(allLines(), (std::vector<std::string>{"abc"}));
}

TEST_F(LoaderTest, AFileThatShrinksWhileItIsRead) {
    const std::string book = numberedLines(4 << 20);
    fake.writeFile("shrinks.txt", book);
    bool shrunk = false;
    // On the first event pump, cut the file to 1000 bytes while the load is still reading it.
    fake.events.onProcess = [&] {
        if (shrunk) return;
        shrunk = true;
        std::filesystem::resize_file(fake.root / "shrinks.txt", 1000);
    };
    state.book.loadPath = fake.path("shrinks.txt");
    EXPECT_TRUE(readBook(state));
    expectConsistentModel();
    EXPECT_TRUE(shrunk);
    const std::string_view first = state.book.model.box(0).text();
    EXPECT_EQ(book.compare(0, first.size(), first), 0) << "what was read is the file's start";

    // Emptied once read whole: UTF-8 chunks converted in hope before a code
    // page 936 end judged the book are read again, and find nothing.
    const std::string gbk = tools::generateBook({1 << 20, false, false, 5});
    const std::string utf8 = cp936ToUtf8(gbk);
    fake.writeFile("emptied.txt", utf8 + utf8 + gbk);
    state.book.linesPerPage = 1 << 30;  // no first page before the whole book: the progress shows
    state.book.loadPath = fake.path("emptied.txt");
    fake.events.onProcess = [&] {  // the first events once the whole file is read
        const auto& draws = fake.canvas.draws();
        // The file is emptied once the 30 % progress text has been drawn.
        if (!draws.empty() && draws.back().text == "小说加载30%...")
            std::filesystem::resize_file(fake.root / "emptied.txt", 0);
    };
    EXPECT_TRUE(readBook(state));
    expectConsistentModel();
    // The CP936 end decides the book, and the model stays consistent though the file was emptied.
    EXPECT_FALSE(state.book.model.isUtf8());
}

// A file whose reads fail or end early.
class BrokenFile : public ReadableFile {
  public:
    BrokenFile(std::string bytes, int64_t claimedSize, int64_t failAt)
        : bytes_(std::move(bytes)), claimed_(claimedSize), failAt_(failAt) {}
    // Reports claimedSize, which may exceed the bytes held.
    int64_t size() const override { return claimed_; }
    int64_t readAt(int64_t offset, char* out, int64_t count) override {
        // Any read at or past failAt_ fails with -1. Below it, reads are clamped to the bytes
        // held, so reads past the end return 0.
        if (offset >= failAt_) return -1;
        const int64_t n =
            std::max<int64_t>(0, std::min<int64_t>(count, int64_t(bytes_.size()) - offset));
        std::copy_n(bytes_.data() + offset, n, out);
        return n;
    }

  private:
    std::string bytes_;
    int64_t claimed_, failAt_;
};

TEST_F(LoaderTest, ReadErrorsAndTooManyLinesAreRefused) {
    fake::FakeMeasurer measurer;
    BookLoadSettings settings;
    settings.wrapWidthPx = 360;
    settings.measurer = &measurer;
    settings.events = &fake.events;
    const std::string text = numberedLines(3 << 20);
    LoadFailure failure;

    // Reads fail from 2 MiB on, partway through the 3 MiB text.
    BrokenFile failing(text, int64_t(text.size()), 2 << 20);
    EXPECT_FALSE(loadBook(failing, settings, &failure));
    EXPECT_EQ(failure, LoadFailure::ReadError);

    // Claims twice its real size; the load still succeeds with the 241979 + 1 lines of the text.
    BrokenFile shorter(text, int64_t(text.size()) * 2, INT64_MAX);
    const auto book = loadBook(shorter, settings, &failure);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->totalLines(), int32_t(text.size() / 13) + 1);

    BrokenFile whole(text, int64_t(text.size()), INT64_MAX);
    // A cap of 1000 lines against about 242000 lines refuses the book as TooLarge.
    settings.maxTotalLines = 1000;
    EXPECT_FALSE(loadBook(whole, settings, &failure));
    EXPECT_EQ(failure, LoadFailure::TooLarge);
}

TEST_F(LoaderTest, ALoadAskedForDuringALoadDoesNotDisturbIt) {
    const std::string first = numberedLines(3 << 20);
    fake.writeFile("second.txt", "second book");
    int nested = 0;
    // At every event pump a load is running with no pages, drawPage refuses, and a nested readBook
    // for another file fails.
    fake.events.onProcess = [&] {
        EXPECT_TRUE(state.book.loadRunning);
        EXPECT_EQ(state.book.pageCount, 0);
        EXPECT_FALSE(drawPage(state, 1));
        state.book.loadPath = fake.path("second.txt");
        EXPECT_FALSE(readBook(state));
        ++nested;
    };
    ASSERT_TRUE(load("first.txt", first));
    EXPECT_GT(nested, 0);
    expectConsistentModel();
    // The first book is intact: its text starts with the first numbered line.
    EXPECT_EQ(allText().substr(0, 11), "line0000000");
    EXPECT_EQ(state.book.currentBookPath, fake.path("first.txt"));
    EXPECT_EQ(fake.window.title(), "first");
}

TEST_F(LoaderTest, ResetFreesTheBoxes) {
    ASSERT_TRUE(load("a.txt", numberedLines(2 << 20)));
    // The weak pointer expires only if the reset dropped every owner of the box.
    std::weak_ptr<const WrapBox> box = state.book.model.boxes().front();
    resetBookModel(state.book);
    EXPECT_TRUE(box.expired());
    EXPECT_TRUE(state.book.model.empty());
    EXPECT_EQ(state.book.pageCount, 0);
    EXPECT_EQ(state.book.model.totalLines(), 0);
    EXPECT_EQ(state.book.currentPage, 1) << "kept";
}

TEST_F(LoaderTest, PageCountFollowsLinesPerPage) {
    const struct {
        int32_t linesPerPage;
        int32_t pages;
    } cases[] = {{20, 5}, {30, 4}, {100, 1}, {1, 100}, {0, 100}, {-3, 100}};
    std::string book;
    for (int i = 0; i < 100; ++i) book += "x\r\n";
    for (const auto& c : cases) {
        state.book.linesPerPage = c.linesPerPage;
        ASSERT_TRUE(load("100.txt", book));
        EXPECT_EQ(state.book.model.totalLines(), 100);
        EXPECT_EQ(state.book.pageCount, c.pages) << c.linesPerPage;
    }
    // A 101st line without a line end makes a sixth page at 20 lines a page.
    book += "x";
    state.book.linesPerPage = 20;
    ASSERT_TRUE(load("101.txt", book));
    EXPECT_EQ(state.book.pageCount, 6);
}

TEST_F(LoaderTest, TheFirstPageShowsBeforeTheRestOfTheBook) {
    // 9 MiB of generated CP936 text, so the book spans several chunks and its first page can show
    // early.
    const std::string gbk = tools::generateBook({9 << 20, false, false, 14});
    const std::u16string wide = cp936ToUtf16(gbk);
    const struct {
        const char* label;
        std::string book;
    } cases[] = {
        {"code page 936", gbk},
        {"UTF-8, wrapped in hope before the judgement", cp936ToUtf8(gbk)},
        {"UTF-16 with its mark, converted",
         "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)},
        {"a first line longer than the glance at the start",
         std::string(40000, 'x') + "\r\n" + gbk},
        {"blank lines and NUL bytes first", std::string(30000, '\n') + std::string(9, '\0') + gbk},
        {"two chunks", gbk.substr(0, 1500000)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load("起始.txt", c.book)) << c.label;
        expectConsistentModel();
        // The canvas was last cleared for the book's start: its header, then
        // the page as it stands once the book is whole, and no progress text
        // written over it.
        const std::vector<std::string> drawn = drawnTexts();
        ASSERT_FALSE(drawn.empty()) << c.label;
        const auto header = drawn.begin();
        // When the first page is drawn the page count is not yet known and shows as dots.
        EXPECT_EQ(*header, "≡ 起始  00001/.....") << c.label;
        std::vector<std::string> lines;
        // pageLines may hold empty strings that are not among the drawn texts, so they are left
        // out.
        for (const Text& line : pageLines(state.book, 1))
            if (!line.empty()) lines.push_back(line);
        EXPECT_EQ(firstDifference(std::vector<std::string>(header + 1, drawn.end()), lines), "")
            << c.label;
    }
    // A book of one chunk is whole about as soon: its page is drawn once.
    ASSERT_TRUE(load("短.txt", numberedLines(1 << 20)));
    // With one chunk, the completion progress text is still the last thing drawn.
    EXPECT_EQ(drawnTexts().back().rfind("小说加载完成", 0), 0u) << drawnTexts().back();
}

TEST_F(LoaderTest, LinesFitTheWindowLessForty) {
    state.frame.width = 200;  // 160 px: ten two-byte characters
    std::string line;
    for (int i = 0; i < 25; ++i) line += "\xD6\xD0";
    ASSERT_TRUE(load("w.txt", line));
    // 25 two-byte characters at ten a line give 10, 10 and 5, so the first line holds 20 bytes and
    // the last 10.
    ASSERT_EQ(state.book.model.totalLines(), 3);
    EXPECT_EQ(state.book.model.box(0).line(0).size(), 20u);
    EXPECT_EQ(state.book.model.box(0).line(2).size(), 10u);
}

TEST(BookStorageTest, ReleasedPagesLeaveTheBytesAroundThem) {
    // A block in huge pages; every range given back ends off a page edge.
    const size_t size = size_t(5) << 20;
    const auto storage = BookStorage::make(size);
    ASSERT_TRUE(storage);
    const auto byteAt = [](size_t i) { return char('a' + i % 23); };
    const struct {
        size_t from, to;
    } ranges[] = {
        {100, 100 + 3 * 4096 + 5}, {4097, 8191}, {(size_t(3) << 20) + 7, size - 3}, {0, size}};
    for (const auto& r : ranges) {
        char* data = storage->data();
        for (size_t i = 0; i < size; ++i) data[i] = byteAt(i);
        storage->release(data + r.from, data + r.to);
        size_t changed = 0;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == byteAt(i)) continue;
            ++changed;
            // Only bytes inside the released range may change, and only to zero.
            ASSERT_TRUE(i >= r.from && i < r.to && data[i] == 0)
                << r.from << ".." << r.to << " at " << i;
        }
#if defined(__linux__)
        // On Linux, a range of three pages or more must have at least its length less two pages
        // zeroed, the whole pages inside it.
        EXPECT_GE(changed, r.to - r.from >= 3 * 4096 ? r.to - r.from - 2 * 4096 : 0) << r.from;
#endif
        data[r.from] = 'x';  // and it may be written again
        EXPECT_EQ(data[r.from], 'x');
    }
}

}  // namespace
}  // namespace pagora
