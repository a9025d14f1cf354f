/*
 * Tests the reader's side panel in its bookmark history, chapter and find result modes, using a
 * fake toolkit whose files, dialogs, clock and window the tests set and inspect. Each fixture test
 * writes its files first, calls start() to run the main window startup (which reads them), opens
 * books, and then drives the panel with simulated hovers, double clicks and right presses. Results
 * are checked in four places: the rewritten Bookmark.lst, the current page, the rows drawn into
 * the panel box, and the note in the page header. The test fills a few of these files after
 * start(), and the code then reads them again.
 */
#include "panel/side_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "app/reader_app.h"
#include "app/startup.h"
#include "book/page_table.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "fake/fake_toolkit.h"
#include "hotkeys/dispatch.h"
#include "lifecycle/shutdown.h"
#include "panel/bookmark_commands.h"
#include "panel/find_panel.h"
#include "toolkit/codepage.h"
#include "view/find_text.h"
#include "view/mouse_navigation.h"
#include "view/open_book.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

using fake::FakeToolkit;
using Lines = std::vector<Text>;

// The question the delete confirmation must show, compared byte for byte with the message the fake
// dialog records.
constexpr char kDeleteQuestion[] = "是否删除书签？";

// A started reader (20 lines per page) whose Bookmark.lst is written by the test.
class Panel : public ::testing::Test {
  protected:
    // Every test starts with a settings file that holds only a section header, so startup finds a
    // file to read but takes no non-default values from it.
    void SetUp() override { fake.writeFile("Pagora.ini", "[字体]\r\n"); }
    // Startup reads Bookmark.lst at this point, so a test must write that file before calling
    // start() if startup is to see it.
    void start() { onMainWindowCreated(state); }
    // Writes the bookmark file and then starts, so startup loads exactly these bytes.
    void start(const std::string& bookmarkFile) {
        fake.writeFile("Bookmark.lst", bookmarkFile);
        start();
    }

    // A book of `pages` pages of short lines; `heading` replaces line `headingLine`.
    Text writeBook(const std::string& name, int pages, int headingLine = 0,
                   const std::string& heading = "") {
        std::string text;
        for (int i = 1; i <= pages * 20; ++i)
            text += (i == headingLine ? heading : "line " + std::to_string(i)) + "\r\n";
        fake.writeFile(name, text);
        return fake.path(name);
    }
    // Draining the fake event queue runs the work that loading posts. The assertion stops the test
    // if the book failed to load.
    void open(const Text& path) {
        openBook(state, path);
        fake.events.drain();
        ASSERT_GT(state.book.pageCount, 0);
    }

    // The mouse over the shown row `row` (1-based), then a double click or a
    // right press on the highlight.
    void hover(int row) { onPanelMouseMove(*state.panel.list, 30, (row - 1) * 16 + 8, 0); }
    void doubleClick(int row) {
        hover(row);
        app.onPanelDoubleClick(state.panel.list->highlightId());
    }
    // The answer is queued before the press, because any confirmation the press raises takes the
    // next queued answer.
    void rightPress(int row, MessageAnswer answer) {
        hover(row);
        fake.dialogs.messageAnswers.push_back(answer);
        app.onPanelRightPress(state.panel.list->highlightId());
    }
    // What the status line said after the page header on the last page drawn.
    Text statusNote() const {
        // The first draw of the last page is its header. The note sits after "   [" and before the
        // final "]": for "p   [note]", `at` points at the spaces and the substring takes size - at
        // - 5 characters, which is "note". With no draws or no marker, the result is empty.
        const Text header = fake.canvas.draws().empty() ? Text() : fake.canvas.draws().front().text;
        const size_t at = header.find("   [");
        return at == Text::npos ? Text() : header.substr(at + 4, header.size() - at - 5);
    }
    bool panelShown() const { return fake.window.isControlVisible(Control::PanelBox); }
    // Skips the ">" marker text so that only row captions remain, in drawing order.
    std::vector<Text> drawnTexts() const {
        std::vector<Text> texts;
        for (const auto& d : fake.window.box.draws())
            if (d.text != ">") texts.push_back(d.text);
        return texts;
    }
    Lines fileLines() const {
        // A missing or unreadable file counts as no lines.
        return bookmarkLinesOf(fake.readFile("Bookmark.lst")).value_or(Lines{});
    }

    // Members are built in declaration order: the fake must exist before state takes its toolkit,
    // and state must exist before app is built on it.
    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    ReaderApp app{state, std::nullopt};
};

// Lines starting with "..." are data lines and show without that prefix. A name line shows only
// the text before "|:|". A data line that comes before any name line becomes a top-level row of
// its own. The history starts hidden, yet it is filled and drawn, and startup writes the file back
// with a CRLF after the last line.
TEST_F(Panel, StartUpFillsTheHistoryHiddenAndWritesTheFileBack) {
    start("...7%|:|A 1-1 0:0:0\r\n旅途|:|/书/旅途.txt\r\n...42.8571%|:|A 3-7 9:5:2");
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory);
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(fake.window.isControlVisible(Control::ScrollBar));
    const auto& items = state.panel.list->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "7%|:|A 1-1 0:0:0") << "a data line before any name line";
    EXPECT_EQ(items[1].caption, "旅途");
    ASSERT_EQ(items[1].children.size(), 1u);
    EXPECT_EQ(items[1].children[0].caption, "42.8571%|:|A 3-7 9:5:2");
    EXPECT_EQ(drawnTexts(), (Lines{"7%|:|A 1-1 0:0:0", "旅途", "42.8571%|:|A 3-7 9:5:2"}));
    EXPECT_EQ(fake.readFile("Bookmark.lst"),
              "...7%|:|A 1-1 0:0:0\r\n旅途|:|/书/旅途.txt\r\n...42.8571%|:|A 3-7 9:5:2\r\n");
}

// Each case runs in its own fake toolkit and reader. The case opens the history, double-clicks
// rows 1 to 3 (y = 8, 24, 40) and reopens the panel after each, scrolls, and cancels a delete. It
// then shuts down with no book. The file must end up as exactly its parsed lines rewritten, or
// empty when the bytes hold no lines.
TEST_F(Panel, BadBookmarkFilesNeverCrashNorLoseLines) {
    std::mt19937 random(11);
    // 50 << 20 is 52,428,800 bytes of seeded random data, so every run gets the same bytes.
    std::string binary(50 << 20, '\0');
    for (char& c : binary) c = char(random());
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "b" + std::to_string(i) + "|:|/gone/b" + std::to_string(i) +
                ".txt\r\n...3%|:|A 1-1 0:0:0\r\n";
    struct Case {
        const char* label;
        std::string bytes;
        bool kept;  // false: the file holds no lines (and is written empty)
    } cases[] = {
        {"empty", "", false},
        {"blank only", "   \xA1\xA1", false},
        {"binary, 50 MB", binary, true},
        {"10,000 entries of vanished books", many, true},
        {"data lines without name lines", "...1%|:|A\r\n...2%|:|M\r\n", true},
        {"name lines without separator", "just a name\r\n...5%|:|A 1-1 0:0:0\r\n", true},
        {"LF only", "x|:|/x.txt\n...5%|:|A 1-1 0:0:0\n", true},
        {"CR only", "x|:|/x.txt\r...5%|:|A 1-1 0:0:0\r", true},
    };
    for (const auto& c : cases) {
        FakeToolkit tk;
        tk.writeFile("Pagora.ini", "[字体]\r\n");
        tk.writeFile("Bookmark.lst", c.bytes);
        ReaderState reader(tk.toolkit());
        ReaderApp events(reader, std::nullopt);
        onMainWindowCreated(reader);
        // A left press at (5, 5) on the canvas is the gesture the tests use to show the panel.
        onCanvasLeftPress(reader, 5, 5);  // the history
        for (int y : {8, 24, 40}) {
            onPanelMouseMove(*reader.panel.list, 30, y, 0);
            events.onPanelDoubleClick(1);  // opens a vanished book at most
            onCanvasLeftPress(reader, 5, 5);
        }
        // Moves the scroll bar past the rows that short files produce, so scrolling too far is
        // also covered.
        tk.window.bar.setPosition(5);
        events.onPanelScroll();
        tk.dialogs.messageAnswers.push_back(MessageAnswer::Cancel);
        events.onPanelRightPress(1);
        shutDown(reader);  // no book: nothing recorded
        // The expected bytes come from the parse and write functions themselves, so the test
        // checks that the steps above changed nothing, not a fixed format.
        const std::string expected = c.kept ? bookmarkFileBytes(*bookmarkLinesOf(c.bytes)) : "";
        EXPECT_TRUE(tk.readFile("Bookmark.lst") == expected) << c.label;
    }
}

// When the bookmark file can't be written, adding a bookmark still keeps the name line and data
// line in memory and shows one history item. The directory standing in the file's place is left as
// it was.
TEST_F(Panel, UnwritableFileOrDirectoryKeepsTheHistoryInMemory) {
    const Text book = writeBook("book.txt", 3);
    std::filesystem::create_directory(fake.root / "Bookmark.lst");  // not a file
    start();
    open(book);
    fake.dialogs.messageAnswers.push_back(MessageAnswer::Ok);
    app.onMenuItem(MenuItem::AddBookmark);
    ASSERT_EQ(state.bookmarks.lines.size(), 2u);
    EXPECT_EQ(state.panel.list->items().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(fake.root / "Bookmark.lst"));

    // A run directory that does not exist.
    PosixFiles nowhere((fake.root / "missing" / "dir").string());
    Toolkit elsewhere = fake.withFiles(nowhere);
    ReaderState other(elsewhere);
    other.book.currentBookPath = book;
    other.book.pageCount = 3;
    other.book.currentPage = 2;
    EXPECT_TRUE(recordBookmark(other, true));
    EXPECT_FALSE(flushBookmarkFile(nowhere, other.bookmarks.lines));
    shutDown(other);
    EXPECT_EQ(other.bookmarks.lines.size(), 2u);
}

// With no book open, recordBookmark returns false. Otherwise it adds a name line and a data line
// for the book. A second record for the same book replaces that book's data line instead of
// appending. The flag picks the letter after "|:|" ("M" for false, "A" for true), and the clock's
// seconds show at the end of the line. On page 1 of 3 the progress is 33.3333%; on page 3 it is
// 100%.
TEST_F(Panel, RecordBookmarkReplacesInPlaceOrAppends) {
    start("a|:|/a.txt\r\n...1%|:|M 1-1 0:0:0\r\n");
    EXPECT_FALSE(recordBookmark(state, true)) << "no book yet";
    const Text book = writeBook("book.txt", 3);
    open(book);
    fake.clock.time = {2027, 1, 1, 0, 0, 5};
    ASSERT_TRUE(recordBookmark(state, false));
    const Text name = "book|:|" + book;
    EXPECT_EQ(state.bookmarks.lines,
              (Lines{"a|:|/a.txt", "...1%|:|M 1-1 0:0:0", name, "...33.3333%|:|M 1-1 0:0:5"}));
    ASSERT_TRUE(drawPage(state, 3));
    ASSERT_TRUE(recordBookmark(state, true));
    EXPECT_EQ(state.bookmarks.lines,
              (Lines{"a|:|/a.txt", "...1%|:|M 1-1 0:0:0", name, "...100%|:|A 1-1 0:0:5"}));
    std::filesystem::remove(fake.root / "book.txt");
    // The book's file is removed, so the current book can no longer be recorded.
    EXPECT_FALSE(recordBookmark(state, true)) << "the book's file is gone";
}

// The progress saved in a data line is turned back into a page: 42.8571% of 7 pages is page 3,
// 53.7% of 1000 is page 537, and 0.1% of 1000 is page 1. Out-of-range values are clamped: 250%
// gives the last page and -4% gives page 1.
TEST_F(Panel, ABookmarkReopensItsPage) {
    struct Case {
        int pages;
        const char* progress;
        int page;
    } cases[] = {
        {7, "42.8571", 3},  // page 3 of 7
        {1000, "53.7", 537}, {7, "100", 7}, {1000, "0.1", 1}, {7, "250", 7}, {7, "-4", 1},
    };
    const Text seven = writeBook("seven.txt", 7);
    const Text thousand = writeBook("thousand.txt", 1000);
    start();
    for (const auto& c : cases) {
        const Text& book = c.pages == 7 ? seven : thousand;
        const std::string label = std::to_string(c.pages) + " pages at " + c.progress + "%";
        // The file is rewritten for each case, and showBookmarkHistory rereads it, so row 2 is
        // always this case's single data row.
        fake.writeFile("Bookmark.lst", bookNameOf(book) + "|:|" + book + "\r\n..." + c.progress +
                                           "%|:|A 1-1 0:0:0\r\n");
        showBookmarkHistory(state);
        ASSERT_TRUE(panelShown());
        // A double click that opens a bookmark must not add a timed wait to the fake event queue.
        const size_t waits = fake.events.waits.size();
        doubleClick(2);
        EXPECT_EQ(state.book.currentBookPath, book) << label;
        EXPECT_EQ(state.book.currentPage, c.page) << label;
        EXPECT_FALSE(panelShown()) << label;
        EXPECT_EQ(fake.events.waits.size(), waits) << label << ": no fixed wait";
        fake.events.drain();
    }
    // The book already shown is not loaded again; the panel stays in its mode.
    fake.writeFile("Bookmark.lst", "thousand|:|" + thousand + "\r\n...10%|:|A 1-1 0:0:0\r\n");
    open(thousand);
    ASSERT_TRUE(drawPage(state, 9));
    showBookmarkHistory(state);
    const Text title = fake.window.title();
    fake.window.setTitle("untouched");
    doubleClick(2);
    EXPECT_EQ(state.book.currentPage, 100);
    EXPECT_EQ(fake.window.title(), "untouched") << "no load";
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory);
}

// Two books share the name "x", so their rows are "x", "50%", "x", "60%". Row 4 must use the
// second path: 60% of its 5 pages is page 3.
TEST_F(Panel, TwoBooksOfOneNameOpenTheirOwnFiles) {
    std::filesystem::create_directories(fake.root / "a");
    std::filesystem::create_directories(fake.root / "b");
    const Text first = writeBook("a/x.txt", 2);
    const Text second = writeBook("b/x.txt", 5);
    start("x|:|" + first + "\r\n...50%|:|A 1-1 0:0:0\r\nx|:|" + second +
          "\r\n...60%|:|A 1-1 0:0:0\r\n");
    showBookmarkHistory(state);
    doubleClick(4);
    EXPECT_EQ(state.book.currentBookPath, second);
    EXPECT_EQ(state.book.currentPage, 3);
    EXPECT_EQ(state.panel.mode, PanelMode::Chapters) << "a load lists the new book's chapters next";
}

// A double click on a name row folds or unfolds that book's data rows. Folding "a" leaves 3 rows,
// and the scroll bar's maximum follows. The panel stays open and no wait is queued.
TEST_F(Panel, DoubleClickOnABookRowFoldsItsGroup) {
    start("a|:|/a.txt\r\n...1%|:|A 1-1 0:0:0\r\nb|:|/b.txt\r\n...2%|:|A 1-1 0:0:0\r\n");
    showBookmarkHistory(state);
    EXPECT_EQ(state.panel.list->rows().size(), 4u);
    doubleClick(1);
    EXPECT_EQ(state.panel.list->rows().size(), 3u);
    EXPECT_EQ(fake.window.bar.maximum(), 3);
    EXPECT_EQ(drawnTexts(), (Lines{"a", "b", "2%|:|A 1-1 0:0:0"}));
    EXPECT_TRUE(panelShown()) << "a book row leaves the panel open";
    EXPECT_TRUE(fake.events.waits.empty());
    doubleClick(1);
    EXPECT_EQ(state.panel.list->rows().size(), 4u);
}

TEST_F(Panel, AChapterOpensThePageOfItsHeading) {
    const Text book = writeBook("book.txt", 7, 81, "第五章 归途");  // line 1 of page 5
    start();
    open(book);
    ASSERT_EQ(state.chapters.titles.size(), 1u);
    onCanvasLeftPress(state, 300, 100);  // a page turned: the chapters next
    ASSERT_EQ(state.panel.mode, PanelMode::Chapters);
    onCanvasLeftPress(state, 5, 5);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(drawnTexts(), state.chapters.titles);
    doubleClick(1);
    EXPECT_EQ(state.book.currentPage, 5);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(fileLines(), (Lines{"book|:|" + book, "...28.5714%|:|A 12-12 9:30:5"}))
        << "the place left (page 2 of 7) is kept before the jump";
}

// A chapter row opens the page of its own heading, not of the first text
// that reads like it: a contents block at the top (which the list leaves
// out), the same chapter name in two volumes. Blank lines (which the pages
// drop) and lines ended by LF or a CR alone stand between them.
TEST_F(Panel, AChapterRowOpensItsOwnHeading) {
    const struct {
        const char* label;
        std::map<int, std::string> headings;  // by 1-based line that holds text
        const char* lineEnd;
        int row;   // the row double-clicked, 1-based
        int page;  // the page of its heading
    } cases[] = {
        {"after a contents block",
         {{1, "目录"},
          {2, "第1章 起"},
          {3, "第2章 承"},
          {4, "第3章 转"},
          {41, "第1章 起"},
          {81, "第2章 承"},
          {121, "第3章 转"}},
         "\r\n\r\n",
         2,
         5},
        {"the same name in two volumes",
         {{1, "第一卷 春"}, {21, "第一章 起"}, {41, "第二卷 夏"}, {81, "第一章 起"}},
         "\n",
         4,
         5},
        {"CR line ends", {{21, "第一章 起"}, {61, "第二章 承"}}, "\r", 2, 4},
    };
    start();
    for (const auto& c : cases) {
        std::string text;
        // 140 lines make 7 pages of 20.
        for (int i = 1; i <= 140; ++i)
            text += (c.headings.contains(i) ? c.headings.at(i) : "line " + std::to_string(i)) +
                    c.lineEnd;
        const std::string name = std::string(c.label) + ".txt";
        fake.writeFile(name, text);
        fake.writeFile("BookChoices.lst", "chapter-rule\t网络小说\t" + fake.path(name) + "\r\n");
        open(fake.path(name));
        onCanvasLeftPress(state, 300, 100);  // a page turned: the chapters next
        onCanvasLeftPress(state, 5, 5);
        ASSERT_TRUE(panelShown()) << c.label;
        doubleClick(c.row);
        EXPECT_EQ(state.book.currentPage, c.page) << c.label;
    }
}

// A target placed far past the end of a 3-page book opens page 3, and the header's note says the
// place lay beyond the book.
TEST_F(Panel, APlaceBeyondAShrunkBookOpensTheLastPage) {
    const Text book = writeBook("book.txt", 3);
    start();
    open(book);
    openBook(state, book, BookTarget::at({1000, 0}));
    EXPECT_EQ(state.book.currentPage, 3);
    EXPECT_EQ(statusNote(), kPlaceBeyondBookNote);
}

TEST_F(Panel, VolumesHoldTheirChapters) {
    const std::map<int, std::string> headings = {
        {1, "楔子"}, {21, "第一卷 春"}, {41, "第一章 起"}, {61, "第二卷 夏"}, {81, "第二章 承"}};
    std::string text;
    for (int i = 1; i <= 100; ++i)
        text += (headings.contains(i) ? headings.at(i) : "line " + std::to_string(i)) + "\r\n";
    fake.writeFile("book.txt", text);
    start();
    fake.writeFile("BookChoices.lst", "chapter-rule\t网络小说\t" + fake.path("book.txt") + "\r\n");
    open(fake.path("book.txt"));
    const std::vector<PanelItem>& items = state.panel.list->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].caption, "楔子\r") << "before the first volume: a row of its own";
    EXPECT_EQ(items[1].caption, "第一卷 春\r");
    ASSERT_EQ(items[1].children.size(), 1u);
    EXPECT_EQ(items[1].children[0].caption, "第一章 起\r");
    ASSERT_EQ(items[2].children.size(), 1u);

    onCanvasLeftPress(state, 300, 100);
    onCanvasLeftPress(state, 5, 5);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(drawnTexts(),
              (Lines{"楔子\r", "第一卷 春\r", "第一章 起\r", "第二卷 夏\r", "第二章 承\r"}));
    doubleClick(5);
    EXPECT_EQ(state.book.currentPage, 5) << "a chapter under a volume opens its own page";
}

// Rows at the start: 9% (1), a (2), 1% (3), b (4), 2% (5), c (6), 3% (7), 4% (8). Each OK removes
// the pressed data line, and a name line goes with its last data line. So after rows 1 and 4 are
// deleted, b is gone and c's 4% line is row 5. Cancel leaves the file unchanged.
TEST_F(Panel, DeleteRemovesExactlyTheSelectedEntry) {
    const std::string file =
        "...9%|:|A 1-1 0:0:0\r\n"  // a data line above every name line: a row of its own
        "a|:|/a.txt\r\n...1%|:|A 1-1 0:0:0\r\n"
        "b|:|/b.txt\r\n...2%|:|A 1-1 0:0:0\r\n"
        "c|:|/c.txt\r\n...3%|:|A 1-1 0:0:0\r\n...4%|:|M 1-1 0:0:0\r\n";
    start(file);
    showBookmarkHistory(state);
    rightPress(5, MessageAnswer::Cancel);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, kDeleteQuestion);
    EXPECT_EQ(fake.dialogs.messages[0].title, "删除");
    EXPECT_EQ(fake.readFile("Bookmark.lst"), file) << "Cancel changes nothing";

    rightPress(1, MessageAnswer::Ok);  // the lone data line goes alone
    rightPress(4, MessageAnswer::Ok);  // b's bookmark
    EXPECT_EQ(fileLines(), (Lines{"a|:|/a.txt", "...1%|:|A 1-1 0:0:0", "c|:|/c.txt",
                                  "...3%|:|A 1-1 0:0:0", "...4%|:|M 1-1 0:0:0"}));
    rightPress(5, MessageAnswer::Ok);  // c's second bookmark: c keeps its first
    EXPECT_EQ(fileLines(),
              (Lines{"a|:|/a.txt", "...1%|:|A 1-1 0:0:0", "c|:|/c.txt", "...3%|:|A 1-1 0:0:0"}));
    rightPress(2, MessageAnswer::Ok);  // a's only bookmark
    EXPECT_EQ(fileLines(), (Lines{"c|:|/c.txt", "...3%|:|A 1-1 0:0:0"}));
    const size_t asked = fake.dialogs.messages.size();
    // A right press on a name row asks nothing. After the earlier dialogs, the window was last put
    // back on top, and only c's group remains.
    rightPress(1, MessageAnswer::Ok);  // a book row: nothing asked
    EXPECT_EQ(fake.dialogs.messages.size(), asked);
    EXPECT_EQ(fake.window.onTopHistory.back(), true);
    EXPECT_EQ(state.panel.list->items().size(), 1u);
}

// hover(4) rests the selection on b's data row. The list is then refilled with a single entry, so
// the resting selection names nothing. A double click must open nothing and queue no wait, and a
// right press must ask nothing and delete nothing.
TEST_F(Panel, ASelectionThatNamesNoEntryDoesNothing) {
    const Text book = writeBook("book.txt", 3);
    start("a|:|" + book + "\r\n...1%|:|A 1-1 0:0:0\r\nb|:|" + book + "\r\n...2%|:|A 1-1 0:0:0\r\n");
    showBookmarkHistory(state);
    hover(4);
    ASSERT_EQ(state.panel.list->selection(), (RowPosition{2, 1, 0}));
    // The list is refilled with fewer entries under the resting highlight.
    fake.writeFile("Bookmark.lst", "a|:|" + book + "\r\n...1%|:|A 1-1 0:0:0\r\n");
    fillBookmarkHistory(*state.panel.list);
    app.onPanelDoubleClick(1);
    EXPECT_TRUE(state.book.currentBookPath.empty());
    EXPECT_TRUE(fake.events.waits.empty());
    EXPECT_TRUE(panelShown());
    fake.dialogs.messageAnswers.push_back(MessageAnswer::Ok);
    app.onPanelRightPress(1);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(state.bookmarks.lines.size(), 2u);

    // The book has no headings, so the list shows one chapter entry, and the old selection still
    // names no row. openChapterRow must therefore record no bookmark.
    open(book);  // now the chapters, one entry
    state.panel.list->openChapterRow();
    EXPECT_EQ(state.bookmarks.lines.size(), 2u) << "nothing recorded";
}

// Over the chapter list, a right press asks nothing. It draws the history instead, clearing the
// window's on-top flag while it does so and then setting it again. The panel's mode stays
// Chapters.
TEST_F(Panel, RightPressOverChaptersListsTheHistory) {
    const Text book = writeBook("book.txt", 3, 1, "第一章 起");
    start("a|:|/a.txt\r\n...1%|:|A 1-1 0:0:0\r\n");
    open(book);
    onCanvasLeftPress(state, 5, 5);  // the chapters after a load
    ASSERT_EQ(drawnTexts(), state.chapters.titles);
    fake.window.onTopHistory.clear();
    rightPress(1, MessageAnswer::Ok);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(drawnTexts(), (Lines{"a", "1%|:|A 1-1 0:0:0"}));
    EXPECT_EQ(fake.window.onTopHistory, (std::vector<bool>{false, true}));
    EXPECT_EQ(state.panel.mode, PanelMode::Chapters);
}

// With no Bookmark.lst, the menu switches the mode to history but leaves the chapter rows the
// panel already held.
TEST_F(Panel, HistoryWithoutAFileKeepsWhatThePanelHeld) {
    const Text book = writeBook("book.txt", 3, 1, "第一章 起");
    start();
    open(book);
    ASSERT_EQ(state.panel.list->items().size(), 1u);
    app.onMenuItem(MenuItem::BookmarkHistory);
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(drawnTexts(), state.chapters.titles);
}

// With no book, Add Bookmark asks nothing. With a book, the question is shown with the window
// taken off top and then put back. Cancel records nothing. OK on page 2 of 4 writes a 50% "M" line
// and draws the history. Shutdown on page 4 replaces that line with a 100% "A" line.
TEST_F(Panel, AddBookmarkFromTheMenu) {
    start();
    app.onMenuItem(MenuItem::AddBookmark);
    EXPECT_TRUE(fake.dialogs.messages.empty()) << "no book: nothing asked";
    const Text book = writeBook("book.txt", 4);
    open(book);
    fake.window.onTopHistory.clear();
    fake.dialogs.messageAnswers.push_back(MessageAnswer::Cancel);
    app.onMenuItem(MenuItem::AddBookmark);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, "是否设置此页为书签？");
    EXPECT_EQ(fake.window.onTopHistory, (std::vector<bool>{false, true}));
    EXPECT_TRUE(state.bookmarks.lines.empty());

    ASSERT_TRUE(drawPage(state, 2));
    fake.dialogs.messageAnswers.push_back(MessageAnswer::Ok);
    app.onMenuItem(MenuItem::AddBookmark);
    EXPECT_EQ(fileLines(), (Lines{"book|:|" + book, "...50%|:|M 12-12 9:30:5"}));
    EXPECT_EQ(drawnTexts(), (Lines{"book", "50%|:|M 12-12 9:30:5"})) << "the history, drawn";

    // Leaving records where the reader was.
    ASSERT_TRUE(drawPage(state, 4));
    shutDown(state);
    EXPECT_EQ(fileLines(), (Lines{"book|:|" + book, "...100%|:|A 12-12 9:30:5"}));
}

TEST(FindRows, NameThePageTheChapterByItsNumberAndTheTextAround) {
    const struct {
        const char* chapter;
        const char* row;
    } cases[] = {
        {"第十二回　宝玉挨打", "3页 第十二回 · …他说…"},
        {"第300章第三阶段", "3页 第300章第三阶段 · …他说…"},
        {"第一千二百九十七章结局篇", "3页 第一千二百九十七 · …他说…"},
        {"Chapter 7 Home", "3页 Chapter · …他说…"},
        {"", "3页 …他说…"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findRowCaption({45, c.chapter, "他说"}, 20), c.row) << cp936ToUtf8(c.chapter);
}

TEST_F(Panel, FindListsItsHitsAndGoesFromOneToTheNext) {
    std::string text;
    for (int i = 1; i <= 140; ++i)  // 7 pages; the name on pages 2, 5 and 5
        text +=
            "line " + std::to_string(i) + (i == 25 || i == 90 || i == 95 ? " Mira" : "") + "\r\n";
    fake.writeFile("book.txt", text);
    // The stored find history has a duplicate, a blank line and mixed line ends, and the box must
    // offer "old" and "older" once each.
    fake.writeFile("FindHistory.lst", "old\r\nold\r\n\r\nolder\n");  // kept from a run before
    start();
    app.onMenuItem(MenuItem::Find);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u) << "no book: 查找 says so";
    EXPECT_EQ(fake.dialogs.messages[0].text, kFindWithoutBookMessage);
    EXPECT_TRUE(fake.dialogs.inputs.empty());
    open(fake.path("book.txt"));
    // The search term differs from the text in case only, yet it finds all three hits.
    fake.dialogs.inputAnswers.push_back(Text("mIRA"));
    app.onMenuItem(MenuItem::Find);
    fake.events.drain();
    ASSERT_EQ(fake.dialogs.inputs.size(), 1u);
    EXPECT_EQ(fake.dialogs.inputs[0].title, "查找");
    EXPECT_EQ(fake.dialogs.inputs[0].recent, (std::vector<Text>{"old", "older"}));
    ASSERT_EQ(state.panel.mode, PanelMode::FindResults);
    ASSERT_TRUE(panelShown());
    EXPECT_EQ(drawnTexts(), (std::vector<Text>{"2页 …line 25 Mira…", "5页 …line 90 Mira…",
                                               "5页 …line 95 Mira…"}));

    // Row 2 is the second hit, on page 5, and the note counts it as 2 of 3.
    doubleClick(2);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(state.book.currentPage, 5);
    EXPECT_EQ(statusNote(), "查找 2/3");
    // From the page shown: on along the hits, then no further than the last.
    struct Step {
        HotkeyAction action;
        int32_t page;
        const char* note;
    } steps[] = {
        {HotkeyAction::FindNext, 5, "查找 3/3"},
        {HotkeyAction::FindNext, 5, "查找 已是最后一处"},
        {HotkeyAction::FindPrevious, 5, "查找 2/3"},
        {HotkeyAction::FindPrevious, 2, "查找 1/3"},
        {HotkeyAction::FindPrevious, 2, "查找 已是第一处"},
    };
    for (const Step& step : steps) {
        runHotkeyAction(state, step.action);
        EXPECT_EQ(state.book.currentPage, step.page) << cp936ToUtf8(step.note);
        EXPECT_EQ(statusNote(), step.note);
    }
    // From a page between hits, Previous goes to the last hit before the page and Next to the
    // first hit after it. From page 7 that is hit 3; from page 3 it is hit 2, on page 5.
    drawPage(state, 7);
    runHotkeyAction(state, HotkeyAction::FindPrevious);
    EXPECT_EQ(statusNote(), "查找 3/3") << "the last hit before page 7";
    drawPage(state, 3);
    runHotkeyAction(state, HotkeyAction::FindNext);
    EXPECT_EQ(statusNote(), "查找 2/3") << "the first hit after page 3";

    // A book without the text says so on the status line, in no box.
    fake.dialogs.inputAnswers.push_back(Text("Nowhere"));
    app.onMenuItem(MenuItem::Find);
    fake.events.drain();
    EXPECT_EQ(fake.dialogs.inputs.back().recent, (std::vector<Text>{"mIRA", "old", "older"}));
    EXPECT_EQ(statusNote(), "查找：书中没有“Nowhere”");
    EXPECT_EQ(fake.dialogs.messages.size(), 1u) << "only the one said without a book";
    EXPECT_TRUE(state.find.hits.empty());

    // The box offers the last ten, newest first, each once, and keeps them
    // for the next run.
    for (int i = 1; i <= 11; ++i) startFind(state, "key" + std::to_string(i));
    startFind(state, "key5");
    fake.events.drain();
    fake.dialogs.inputAnswers.push_back(std::nullopt);
    app.onMenuItem(MenuItem::Find);
    EXPECT_EQ(fake.dialogs.inputs.back().recent,
              (std::vector<Text>{"key5", "key11", "key10", "key9", "key8", "key7", "key6", "key4",
                                 "key3", "key2"}));
    EXPECT_EQ(fake.dialogs.inputs.back().initial, "key5");
    EXPECT_EQ(fake.readFile("FindHistory.lst").substr(0, 13), "key5\r\nkey11\r\n");

    // A new load drops the hits of the book before.
    startFind(state, "Mira");
    fake.events.drain();
    ASSERT_EQ(state.find.hits.size(), 3u);
    open(writeBook("other.txt", 2));
    EXPECT_TRUE(state.find.hits.empty());
    EXPECT_NE(state.panel.mode, PanelMode::FindResults);
}

}  // namespace
}  // namespace pagora
