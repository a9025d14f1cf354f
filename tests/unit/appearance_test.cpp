/*
 * Tests the reader's appearance handling against a fake toolkit: switching between the transparent
 * and opaque looks, edge-hide steps, placing a window whole on the screens, showing and hiding,
 * and resizing with repagination. The Appearance fixture writes Pagora.ini into the fake's files
 * and then runs onMainWindowCreated, so each test starts from a started reader. Tests then drive
 * the functions and inspect the fake window, the canvas and the stored ini. The edge-hide tests
 * pass one held optional Point to every step; it carries the hold from call to call.
 * edgeHideTarget and wholeOnScreens are checked as pure functions over tables of cases.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "appearance/edge_hide.h"
#include "appearance/on_screen.h"
#include "appearance/transparency.h"
#include "appearance/window_size.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "view/open_book.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

// A started reader; `ini` is its Pagora.ini.
class Appearance : public ::testing::Test {
  protected:
    using Strip = std::array<int, 4>;
    // Copies the fake window's edge strip into an array, so EXPECT_EQ can compare all four values
    // at once.
    Strip strip() const {
        const auto& s = fake.window.edgeStrip;
        return {s.x, s.y, s.w, s.h};
    }

    // The default file holds only the [字体] section header. The file must be written before
    // onMainWindowCreated, which reads it.
    void start(const std::string& ini = "[字体]\r\n") {
        fake.writeFile("Pagora.ini", ini);
        onMainWindowCreated(state);
    }

    // openBookOfPages must report exactly the number of pages asked for.
    void openPages(int pages) { ASSERT_EQ(fake::openBookOfPages(fake, state, pages), pages); }

    FakeToolkit fake;
    // Declared after fake, so fake is constructed first and its toolkit exists when state is
    // built.
    ReaderState state{fake.toolkit()};
};

TEST_F(Appearance, TransparencySwitchesBetweenTheTwoLooks) {
    // A font colour of 255 is red in Color byte order, and it is stored as the transparent look's
    // text colour.
    start("[字体]\r\n字体颜色=255\r\n");  // red text from the file
    ASSERT_TRUE(state.look.transparentLook);
    const Color key = state.look.backgroundColor;

    toggleTransparency(state);
    EXPECT_FALSE(state.look.transparentLook);
    EXPECT_EQ(fake.canvas.backgroundColor(), kOpaqueCanvasColor);
    EXPECT_EQ(fake.canvas.textColor(), kOpaqueTextColor);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::Transparency), "窗口透明");
    ASSERT_FALSE(fake.canvas.draws().empty()) << "the title page is drawn in the new look";
    EXPECT_EQ(fake.canvas.draws().front().color, kOpaqueTextColor);
    // Switching to opaque changes only the canvas colours. The window's layer key stays, and the
    // alpha is 255, fully opaque.
    EXPECT_EQ(fake.window.layerKey, key) << "the key stays; only the canvas changes";
    EXPECT_EQ(fake.window.layerAlpha, 255);

    // Switching back restores the colour read from the file, not a default.
    toggleTransparency(state);
    EXPECT_TRUE(state.look.transparentLook);
    EXPECT_EQ(state.look.fontColor, 255u) << "the colour chosen comes back";
    EXPECT_EQ(fake.canvas.textColor(), 255u);
    EXPECT_EQ(fake.canvas.backgroundColor(), key);
    EXPECT_EQ(fake.window.layerKey, key);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::Transparency), "取消透明");
}

TEST_F(Appearance, TransparencyRedrawsTheCurrentPageInTheNewLook) {
    start();
    openPages(3);
    ASSERT_TRUE(drawPage(state, 2));
    toggleTransparency(state);
    // The current page survives the switch, and its status line is drawn again in the opaque text
    // colour.
    EXPECT_EQ(state.book.currentPage, 2);
    ASSERT_NE(fake.canvas.find(statusLine(state.book)), nullptr);
    EXPECT_EQ(fake.canvas.find(statusLine(state.book))->color, kOpaqueTextColor);
}

TEST(EdgeHide, StepsFromRectangleAndCursor) {
    struct Case {
        const char* label;
        // A ScreenRect is given as left, top, right, bottom. A window at x = 0 with right 400 is
        // 400 wide, so hiding puts its left at 2 − 400 = −398, leaving 2 columns on screen.
        ScreenRect window;
        Point cursor;
        std::optional<Point> target;
    } cases[] = {
        {"away from the edges", {100, 100, 500, 600}, {800, 300}, std::nullopt},
        {"at x = 0, cursor gone right: hides left",
         {0, 100, 400, 600},
         {700, 300},
         Point{-398, 100}},
        {"beyond the left edge hides too", {-50, 100, 350, 600}, {700, 300}, Point{-398, 100}},
        {"at y = 0, cursor gone down: hides up", {100, 0, 500, 500}, {300, 700}, Point{100, -498}},
        {"in the corner the left side goes first", {0, 0, 400, 500}, {700, 700}, Point{-398, 0}},
        {"hidden left, then the top", {-398, 0, 2, 500}, {700, 700}, Point{-398, -498}},
        {"hidden at both: nothing more", {-398, -498, 2, 2}, {700, 700}, std::nullopt},
        {"touching the 2 x 2 square brings the left back",
         {-398, -498, 2, 2},
         {1, 1},
         Point{0, -498}},
        {"then the top", {0, -498, 400, 2}, {1, 1}, Point{0, 0}},
        {"hidden left, cursor on the strip at x = 0", {-398, 100, 2, 600}, {0, 300}, Point{0, 100}},
        {"hidden left, cursor at x = 1", {-398, 100, 2, 600}, {1, 300}, Point{0, 100}},
        {"hidden left, cursor at x = 2 is outside", {-398, 100, 2, 600}, {2, 300}, std::nullopt},
        {"hidden left, cursor on its top edge row is outside",
         {-398, 100, 2, 600},
         {0, 100},
         std::nullopt},
        {"hidden up, cursor on the strip", {100, -498, 500, 2}, {300, 1}, Point{100, 0}},
        {"cursor at x = 0 above a window at the left edge",
         {0, 100, 400, 600},
         {0, 50},
         std::nullopt},
        {"cursor at x = 0 below it", {0, 100, 400, 600}, {0, 700}, std::nullopt},
        {"cursor inside a shown window", {0, 100, 400, 600}, {200, 300}, std::nullopt},
        {"cursor on the window's border is outside",
         {0, 100, 400, 600},
         {400, 300},
         Point{-398, 100}},
        {"a window on a screen to the left",
         {-1500, 200, -1100, 700},
         {300, 300},
         Point{-398, 200}},
        {"cursor on that screen, outside the window",
         {-1500, 200, -1100, 700},
         {-1600, 300},
         std::nullopt},
        {"top at 0, cursor in the first row: stays", {100, 0, 500, 500}, {700, 0}, std::nullopt},
    };
    // A target of nullopt means the window stays where it is.
    for (const auto& c : cases) {
        EXPECT_EQ(edgeHideTarget(c.window, c.cursor), c.target) << c.label;
    }
}

TEST_F(Appearance, EdgeHideStepMovesTheMainWindowKeepingItsSize) {
    start();
    fake.window.move(0, 120);
    fake.window.cursor = {900, 300};
    std::optional<Point> held;
    edgeHideStep(fake.window, held);
    // The window moves to x = −398 at the same y, and its width stays 400.
    EXPECT_EQ(fake.window.position(), (Point{2 - 400, 120}));
    EXPECT_EQ(fake.window.width(), 400);
    const int height = fake.window.height();
    // The strip is given in window coordinates: the last 2 of its 400 columns, x 398–399, which
    // are still on screen.
    EXPECT_EQ(strip(), (Strip{398, 0, 2, height})) << "the window is told the strip on the screen";
    edgeHideStep(fake.window, held);
    EXPECT_EQ(strip(), (Strip{398, 0, 2, height})) << "and keeps it while hidden";
    fake.window.cursor = {0, 300};
    // A cursor at x = 0, on the strip, brings the window back, and the strip is cleared to all
    // zeros.
    edgeHideStep(fake.window, held);
    EXPECT_EQ(fake.window.position(), (Point{0, 120}));
    EXPECT_EQ(strip(), (Strip{0, 0, 0, 0})) << "back, it has none";

    fake.window.move(500, 0);
    fake.window.cursor = {900, 900};
    edgeHideStep(fake.window, held);
    // Hidden at the top, the window moves to y = 2 − height, and the strip becomes its bottom 2
    // rows.
    EXPECT_EQ(fake.window.position(), (Point{500, 2 - height}));
    EXPECT_EQ(strip(), (Strip{0, height - 2, 400, 2})) << "at the top, its bottom rows";
}

TEST(OnScreen, WholeOnTheScreensAsTheyAre) {
    // A Rect here is x, y, width, height.
    const std::vector<Rect> one{{0, 0, 1024, 768}};
    const std::vector<Rect> two{{0, 0, 1024, 768}, {1024, 0, 1280, 1024}};
    struct Case {
        const char* label;
        Rect window;
        std::vector<Rect> screens;
        Point at;
    } cases[] = {
        {"whole already", {100, 50, 400, 500}, one, {100, 50}},
        {"slid away at the top", {100, -498, 400, 500}, one, {100, 0}},
        {"slid away at both edges", {-398, -498, 400, 500}, one, {0, 0}},
        {"off the bottom right", {900, 700, 400, 500}, one, {624, 268}},
        {"far off every screen", {5000, 5000, 400, 500}, two, {1904, 524}},
        {"across two screens, whole: stays", {900, 100, 400, 500}, two, {900, 100}},
        {"below the smaller screen: into the one it covers most",
         {1000, 600, 400, 500},
         two,
         {1024, 524}},
        {"larger than the screen: its corner on it", {-50, -50, 2000, 900}, one, {0, 0}},
        {"no screens known: unchanged", {-398, 20, 400, 500}, {}, {-398, 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(wholeOnScreens(c.window, c.screens), c.at) << c.label;
}

// The ways back (a key, the tray, another start) all show the window whole,
// and it stays whole until the cursor has been in it.
TEST_F(Appearance, ShownWindowComesBackWholeAndStaysUntilVisited) {
    start();
    fake.window.screen = {1024, 768};
    std::optional<Point> held;
    fake.window.cursor = {900, 700};
    // Three hidden places: slid up, slid into the corner, and slid left. The whole position clamps
    // each negative coordinate to 0; for example, {−398, 90} becomes {0, 90}.
    for (const Point hidden : {Point{100, 2 - 500}, Point{2 - 400, 2 - 500}, Point{2 - 400, 90}}) {
        fake.window.move(hidden.x, hidden.y);
        fake.window.setVisible(false);
        // Showing a hidden window brings it back whole and sets the hold.
        toggleShown(fake.window, held);
        EXPECT_TRUE(fake.window.isVisible());
        const Point whole{std::max(hidden.x, 0), std::max(hidden.y, 0)};
        EXPECT_EQ(fake.window.position(), whole);
        edgeHideStep(fake.window, held);
        // The hold keeps the window from sliding away again, even with the cursor away from it.
        EXPECT_EQ(fake.window.position(), whole) << "the cursor has not been in it yet";
        // The cursor enters the window; once it has left, the next step slides the window away
        // again.
        fake.window.cursor = {whole.x + 200, whole.y + 250};
        edgeHideStep(fake.window, held);
        fake.window.cursor = {900, 700};
        edgeHideStep(fake.window, held);
        EXPECT_NE(fake.window.position(), whole) << "visited and left, it slides away again";
    }
    // The tray's way, on a window slid away but not hidden.
    fake.window.move(100, 2 - 500);
    // showWhole brings back a window that is slid away but visible, and sets the hold.
    showWhole(fake.window, held);
    EXPECT_EQ(fake.window.position(), (Point{100, 0}));
    // Moved by other means (the window manager, another program), the hold
    // ends there.
    fake.window.move(0, 100);
    // The moved position no longer matches the hold, so the hold ends. At x = 0 with the cursor
    // away, the window hides left to −398.
    edgeHideStep(fake.window, held);
    EXPECT_EQ(fake.window.position(), (Point{2 - 400, 100}));
    // The Boss key on a shown window hides it.
    toggleShown(fake.window, held);
    EXPECT_FALSE(fake.window.isVisible());
}

TEST_F(Appearance, SlidingBackBringsTheWholeWindow) {
    start();
    fake.window.screen = {1024, 768};
    std::optional<Point> held;
    fake.window.move(2 - 400, 2 - 500);  // hidden at both edges
    fake.window.cursor = {1, 1};
    // One step brings back both edges, not just one: the window comes out of the corner to (0, 0).
    edgeHideStep(fake.window, held);
    EXPECT_EQ(fake.window.position(), (Point{0, 0}));
    fake.window.move(2 - 400, -30);  // hidden left, partly above the top
    fake.window.cursor = {0, 100};
    edgeHideStep(fake.window, held);
    // Hidden left and partly above the top, the window comes back with its top at 0 as well.
    EXPECT_EQ(fake.window.position(), (Point{0, 0}));
}

TEST_F(Appearance, AdjustWindowSizeStoresTheSizeAndRepaginates) {
    start();
    openPages(3);
    ASSERT_TRUE(drawPage(state, 3));
    // resizeTo stands for the size the interactive resize ends at.
    fake.window.resizeTo = Point{300, 500};
    adjustWindowSize(state);

    EXPECT_EQ(fake.window.interactiveResizes, 1);
    EXPECT_EQ(state.frame.width, 300);
    EXPECT_EQ(state.frame.height, 500);
    // The panel box and the scroll bar are both expected 450 tall for a window 500 high.
    EXPECT_EQ(state.book.linesPerPage, 18);
    EXPECT_EQ(fake.window.geometry.at(Control::PanelBox).h, 450);
    EXPECT_EQ(fake.window.geometry.at(Control::ScrollBar).h, 450);
    const Profile ini = Profile::load(fake.files, settingsFilePath(fake.files));
    EXPECT_EQ(ini.read("窗口", "窗口宽度"), "300");
    EXPECT_EQ(ini.read("窗口", "窗口高度"), "500");
    // Repagination runs from queued events, so they are drained before the page is checked.
    fake.events.drain();
    EXPECT_EQ(state.book.currentPage, (41 - 1) / 18 + 1)
        << "the book is read again, on the page of the text at the top (line 41)";
    EXPECT_GT(state.book.pageCount, 3) << "narrower and fewer lines: more pages";

    // The next start opens at the stored size.
    FakeToolkit next;
    // Only the ini is carried over, so a fresh start shows the stored size is read back from it.
    next.writeFile("Pagora.ini", fake.readFile("Pagora.ini"));
    ReaderState again(next.toolkit());
    onMainWindowCreated(again);
    EXPECT_EQ(next.window.width(), 300);
    EXPECT_EQ(next.window.height(), 500);
}

TEST_F(Appearance, AdjustWindowSizeWithoutABookDrawsTheTitlePage) {
    start("[字体]\r\n字体大小=10\r\n");
    // No size is given, as after Esc: the size stays, the page is still laid out again, and the
    // title page is drawn.
    fake.window.resizeTo = std::nullopt;  // Esc: the size stays
    adjustWindowSize(state);
    EXPECT_EQ(state.frame.height, 500);
    // A font size of 10 in a window 500 high gives 18 lines per page.
    EXPECT_EQ(state.book.linesPerPage, 18);
    EXPECT_NE(fake.canvas.find("Pagora 小说阅读器"), nullptr);
    EXPECT_EQ(state.book.pageCount, 0);
}

TEST_F(Appearance, ASizeChangeRedrawsThePageAndKeepsAMinimum) {
    start();
    openPages(3);
    ASSERT_TRUE(drawPage(state, 2));
    // The fake window clamps the height to kMinimumWindowHeight, as a real resize would be held to
    // it.
    fake.window.setSize(400, 10);  // a window manager's resize
    EXPECT_EQ(fake.window.height(), kMinimumWindowHeight);
    fake.window.setSize(400, 500);
    const int clears = fake.canvas.clearCount();
    // The resize clears the canvas and redraws the current page, page 2, relaying out the panel
    // box to 450 high.
    onWindowResized(state);
    EXPECT_GT(fake.canvas.clearCount(), clears);
    EXPECT_NE(fake.canvas.find(statusLine(state.book)), nullptr) << "page 2 drawn again";
    EXPECT_EQ(state.book.currentPage, 2);
    EXPECT_EQ(fake.window.geometry.at(Control::PanelBox).h, 450);
}

}  // namespace
}  // namespace pagora
