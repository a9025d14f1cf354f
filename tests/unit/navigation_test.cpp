/*
 * Tests navigation on a started reader with the fake toolkit. It covers canvas press regions and
 * window dragging, dropped and dialog-opened books, and progress text. It also covers jumps by
 * page and by ratio, the auto-turn timer, and requests that arrive while a book is still loading.
 * The fixture writes books of whole pages of numbered lines, so pageCount equals the pages asked
 * for. Events are drained after opening so the load finishes first.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "view/auto_turn.h"
#include "view/encoding_menu.h"
#include "view/mouse_navigation.h"
#include "view/open_book.h"
#include "view/page_jumps.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

// A started reader with a book of `pages` full pages of short lines open.
class Reader : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.writeFile("Pagora.ini", "[字体]\r\n");
        onMainWindowCreated(state);
    }

    // Writes pages × linesPerPage lines, using linesPerPage from the started state, so it works
    // only after SetUp.
    Text writeBook(const std::string& name, int pages) {
        std::string text;
        for (int i = 1; i <= pages * state.book.linesPerPage; ++i)
            text += "line " + std::to_string(i) + "\r\n";
        fake.writeFile(name, text);
        return fake.path(name);
    }

    void openPages(int pages) {
        openBook(state, writeBook("book.txt", pages));
        fake.events.drain();
        ASSERT_EQ(state.book.pageCount, pages);
    }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
};

// The split between previous and next sits at half the width. On 400 it is 200, so 199 goes back
// and 200 goes forward; on 401 it is 200.5, so 200 still goes back. Presses with y below 30 change
// nothing, and y 30 turns back. A page change switches the panel to Chapters; no change leaves it
// alone.
TEST_F(Reader, PressRegionsTurnPagesAtThePressPosition) {
    struct Case {
        const char* label;
        int canvasWidth, x, y, fromPage, expectedPage;
    } cases[] = {
        {"x 199 of 400 is the left half", 400, 199, 100, 3, 2},
        {"x 200 of 400 is the right half", 400, 200, 100, 3, 4},
        {"x 200 of 401 is still the left half", 401, 200, 100, 3, 2},
        {"the square", 400, 29, 29, 3, 3},
        {"the status strip", 400, 30, 29, 3, 3},
        {"just below the strip", 400, 10, 30, 3, 2},
        {"next on the last page", 400, 300, 100, 7, 7},
        {"previous on page 1", 400, 10, 100, 1, 1},
    };
    openPages(7);
    for (const auto& c : cases) {
        fake.canvas.resize(c.canvasWidth, 500);
        ASSERT_TRUE(drawPage(state, c.fromPage));
        // The panel is reset before each press, so the check sees only what this press did.
        state.panel.mode = PanelMode::BookmarkHistory;
        const int follows = fake.window.follows;
        onCanvasLeftPress(state, c.x, c.y);
        EXPECT_EQ(fake.window.follows, follows + 1) << c.label << ": every press may drag first";
        EXPECT_EQ(state.book.currentPage, c.expectedPage) << c.label;
        EXPECT_EQ(state.panel.mode,
                  c.expectedPage == c.fromPage ? PanelMode::BookmarkHistory : PanelMode::Chapters)
            << c.label;
    }
}

// A press moves the window only once the pointer has gone the drag distance
// (10 on the fake, x and y summed); a click never asks the window manager for
// a move. Either way the page turns on release, at the press position.
TEST_F(Reader, OnlyAPressMovedPastTheDragDistanceMovesTheWindow) {
    // The shake never crosses the distance: its largest sum is 0+9 or 4+5, which is 9. The drag
    // crosses at {6,4}, which sums to 10. From there the window manager moves the window by 40-6
    // and 30-4, giving {34,26]. Moved by hand, the window follows the whole path to {60,42}.
    struct Case {
        const char* label;
        std::vector<Point> path;  // relative to the press
        bool windowManager;
        int expectedMoves;     // asked of the window manager
        Point expectedOffset;  // of the window, at the release
    } cases[] = {
        {"a click", {}, true, 0, {0, 0}},
        {"a shake within the distance", {{3, 2}, {-4, 5}, {0, 9}, {0, 0}}, true, 0, {0, 0}},
        // The window manager takes over where the pointer crossed the
        // distance and moves the window from there.
        {"a drag, moved by the window manager", {{6, 4}, {40, 30}}, true, 1, {34, 26}},
        {"a drag, moved by hand", {{6, 4}, {40, 30}, {60, 42}}, false, 0, {60, 42}},
    };
    openPages(7);
    for (const auto& c : cases) {
        ASSERT_TRUE(drawPage(state, 3));
        const Point press{300, 200};
        // Every case starts from the window at 50,50, so the offsets are measured from the same
        // place.
        fake.window.move(50, 50);
        fake.window.cursor = press;
        fake.window.windowManager = c.windowManager;
        fake.window.pointerPath.clear();
        for (const Point p : c.path)
            fake.window.pointerPath.push_back({press.x + p.x, press.y + p.y});
        const int moves = fake.window.windowMoves;
        // The turn is decided by this canvas position, taking page 3 to 4, whatever path the
        // pointer takes.
        onCanvasLeftPress(state, 300, 100);
        EXPECT_EQ(fake.window.windowMoves - moves, c.expectedMoves) << c.label;
        EXPECT_EQ(fake.window.position(), (Point{50 + c.expectedOffset.x, 50 + c.expectedOffset.y}))
            << c.label;
        EXPECT_EQ(state.book.currentPage, 4) << c.label << ": the page turns on release";
    }
}

TEST_F(Reader, PressWithoutBookChangesNothing) {
    onCanvasLeftPress(state, 300, 100);
    onCanvasLeftPress(state, 10, 100);
    EXPECT_EQ(state.book.currentPage, 0);
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory);
}

// The ".txt" test ignores case and looks only at the end of the path. A folder named x.txt, a
// ".txt.bak" file and a missing file each end in the load-failed error box.
TEST_F(Reader, DroppedFiles) {
    writeBook("B.TXT", 2);
    std::filesystem::create_directory(fake.root / "x.txt");
    writeBook("x.txt/in.txt", 3);
    writeBook("c.txt.bak", 2);
    struct Case {
        const char* label;
        Text path;
        bool opens;
    } cases[] = {
        {"capitals", fake.path("B.TXT"), true},
        {".txt in a folder name too", fake.path("x.txt/in.txt"), true},
        {".txt.bak", fake.path("c.txt.bak"), false},
        {"missing file", fake.path("gone.txt"), false},
        {"a folder", fake.path("x.txt"), false},
    };
    for (const auto& c : cases) {
        fake.dialogs.messages.clear();
        onFileDropped(state, c.path);
        fake.events.drain();
        EXPECT_EQ(fake.dialogs.messages.empty(), c.opens) << c.label;
        if (!c.opens) {
            ASSERT_FALSE(fake.dialogs.messages.empty()) << c.label;
            EXPECT_EQ(fake.dialogs.messages[0].text, kLoadFailedMessage) << c.label;
            EXPECT_EQ(fake.dialogs.messages[0].title, "Error") << c.label;
            EXPECT_EQ(fake.dialogs.messages[0].icon, MessageIcon::Error) << c.label;
        } else {
            EXPECT_EQ(state.book.currentBookPath, c.path) << c.label;
            EXPECT_EQ(state.book.currentPage, 1) << c.label;
        }
    }
}

TEST_F(Reader, OpenFromDialog) {
    const Text book = writeBook("d.txt", 2);
    // With no queued answer the dialog acts as cancelled, but the request is still recorded,
    // making two requests by the next check.
    openBookFromDialog(state);  // the user cancels
    EXPECT_EQ(state.book.pageCount, 0);
    fake.dialogs.openAnswers.push_back(book);
    openBookFromDialog(state);
    ASSERT_EQ(fake.dialogs.openRequests.size(), 2u);
    const OpenFileRequest expected{"请选择文件：", "*.txt", "*.txt（Txt文件）", "*.txt",
                                   fake.files.homeDirectory()};
    EXPECT_EQ(fake.dialogs.openRequests[0], expected) << "no book yet: the home folder";
    EXPECT_EQ(state.book.pageCount, 2);
    EXPECT_EQ(fake.window.title(), "d");
    openBookFromDialog(state);
    // The third request starts in the folder of the last book opened.
    EXPECT_EQ(fake.dialogs.openRequests.back().directory, fake.dir()) << "the last book's folder";
}

TEST_F(Reader, ProgressPercent) {
    struct Case {
        int page, pages;
        const char* text;
    } cases[] = {{1, 3, "33.3333"}, {2, 3, "66.6667"}, {1, 8, "12.5"},
                 {3, 7, "42.8571"}, {7, 7, "100"},     {0, 0, "0"}};
    for (const auto& c : cases) {
        state.book.currentPage = c.page;
        state.book.pageCount = c.pages;
        EXPECT_EQ(realToText(progressPercent(state.book)), c.text) << c.page << "/" << c.pages;
    }
}

TEST_F(Reader, JumpToPage) {
    openPages(7);
    drawPage(state, 3);
    fake.dialogs.inputAnswers = {Text("7")};
    jumpToPage(state);
    ASSERT_EQ(fake.dialogs.inputs.size(), 1u);
    // 3 of 7 pages is 42.8571%.
    EXPECT_EQ(fake.dialogs.inputs[0].prompt, "当前页数：3\r\n最大页数：7\r\n阅读进度：42.8571%");
    EXPECT_EQ(fake.dialogs.inputs[0].title, "请输入欲跳至页数：");
    EXPECT_EQ(fake.dialogs.inputs[0].initial, "3");
    EXPECT_TRUE(fake.dialogs.inputs[0].numberMode);
    EXPECT_EQ(state.book.currentPage, 7);

    struct Case {
        const char* entered;
        int expectedPage;
    } cases[] = {{"8", 7},   {"0", 7},   {"", 7},      {"-0", 7},
                 {"1e9", 1}, {"--5", 1}, {"3.9.1", 3}, {"99999999999999999999", 3},
                 {"abc", 3}};
    for (const auto& c : cases) {
        fake.dialogs.inputAnswers = {Text(c.entered)};
        jumpToPage(state);
        EXPECT_EQ(state.book.currentPage, c.expectedPage) << c.entered;
    }
    // The answer queue is empty now, which the fake treats as Cancel.
    jumpToPage(state);  // Cancel
    EXPECT_EQ(state.book.currentPage, 3);
}

TEST_F(Reader, JumpToRatio) {
    openPages(7);
    struct Case {
        int fromPage;
        std::optional<Text> entered;
        int expectedPage;
    } cases[] = {
        {3, Text("42.8571"), 2}, {1, Text("50"), 3},  {4, Text("0"), 4},
        {4, Text("101"), 4},     {4, Text("100"), 7}, {4, std::nullopt, 4},
    };
    for (const auto& c : cases) {
        drawPage(state, c.fromPage);
        fake.dialogs.inputs.clear();
        fake.dialogs.inputAnswers = {c.entered};
        jumpToRatio(state);
        EXPECT_EQ(state.book.currentPage, c.expectedPage) << c.entered.value_or("Cancel");
        EXPECT_EQ(fake.dialogs.inputs[0].title, "请输入欲跳至进度(%)：");
    }
    drawPage(state, 3);
    jumpToRatio(state);
    EXPECT_EQ(fake.dialogs.inputs.back().initial, "42.8571");
}

// Auto-turn toggles on and off through one dialog. The timer period, menu caption and page mark
// follow its state, and ticks stop at the last page.
TEST_F(Reader, AutoTurnStateMachine) {
    openPages(3);
    fake.dialogs.inputAnswers = {Text("2.5")};
    toggleAutoTurn(state);
    EXPECT_EQ(fake.dialogs.inputs[0].prompt, "请输入自动翻页间隔,单位为秒:");
    EXPECT_EQ(fake.dialogs.inputs[0].title, "自动翻页设置");
    EXPECT_EQ(fake.dialogs.inputs[0].initial, "15");
    EXPECT_TRUE(state.autoTurn.active);
    // 2.5 seconds gives 2000 ms, so the fraction is dropped.
    EXPECT_EQ(fake.timers.period(TimerId::AutoTurn), 2000);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::AutoTurn), "停止翻页");

    autoTurnTick(state);
    EXPECT_EQ(state.book.currentPage, 2);
    autoTurnTick(state);
    autoTurnTick(state);
    EXPECT_EQ(state.book.currentPage, 3) << "the last page stays";
    EXPECT_TRUE(state.autoTurn.active);

    EXPECT_NE(fake.canvas.draws().front().text.find("[自动翻页..]"), Text::npos);
    toggleAutoTurn(state);
    EXPECT_FALSE(state.autoTurn.active);
    EXPECT_EQ(fake.timers.period(TimerId::AutoTurn), 0);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::AutoTurn), "开始翻页");
    EXPECT_EQ(fake.canvas.draws().front().text.find("[自动翻页..]"), Text::npos)
        << "the page is drawn again without the mark";
    EXPECT_EQ(state.book.currentPage, 3);

    toggleAutoTurn(state);  // Cancel keeps the last interval
    EXPECT_EQ(fake.timers.period(TimerId::AutoTurn), 2000);
    // restarts counts starts of the AutoTurn timer: the first toggle and this one.
    EXPECT_EQ(fake.timers.restarts(TimerId::AutoTurn), 2);

    toggleAutoTurn(state);
    fake.dialogs.inputAnswers = {Text("-3")};
    toggleAutoTurn(state);
    EXPECT_TRUE(state.autoTurn.active);
    // A negative interval turns auto-turn on but sets no timer period.
    EXPECT_EQ(fake.timers.period(TimerId::AutoTurn), 0) << "on, but no timer runs";
}

TEST_F(Reader, LoadAskedForDuringALoadWaitsItsTurn) {
    const Text first = writeBook("first.txt", 4);
    const Text second = writeBook("second.txt", 2);
    bool dropped = false;
    // onProcess runs while events are processed during the first load. A drop there must queue the
    // second book instead of breaking into the running load.
    fake.events.onProcess = [&] {
        if (state.book.loadRunning && !dropped) {
            dropped = true;
            onFileDropped(state, second);
            EXPECT_EQ(state.book.loadPath, first) << "the running load is not disturbed";
        }
    };
    openBook(state, first);
    fake.events.onProcess = nullptr;
    fake.events.drain();
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(state.book.currentBookPath, second);
    EXPECT_EQ(state.book.pageCount, 2);
}

TEST_F(Reader, AnEncodingChosenDuringALoadIsReadOnceItEnds) {
    openPages(4);
    bool chosen = false;
    fake.events.onProcess = [&] {
        if (state.book.loadRunning && !chosen) {
            chosen = true;
            chooseEncoding(state, MenuItem::EncodingAuto);
        }
    };
    // Choosing 自动 while this load runs is queued. After the drain it has replaced the UTF-16 BE
    // choice, and no loads remain pending.
    chooseEncoding(state, MenuItem::EncodingUtf16Be);  // its load runs the choice of 自动
    fake.events.onProcess = nullptr;
    fake.events.drain();
    ASSERT_TRUE(chosen);
    EXPECT_FALSE(chosenEncodingOf(state, state.book.currentBookPath)) << "自动 is kept";
    EXPECT_NE(state.book.model.encoding(), TextEncoding::Utf16Be) << "and the book read again";
    EXPECT_EQ(state.book.pageCount, 4);
    EXPECT_TRUE(state.book.pendingLoads.empty());
}

}  // namespace
}  // namespace pagora
