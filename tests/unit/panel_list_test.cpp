/*
 * Tests PanelList against a fake 200 × 450 list surface and a fake scroll bar. It covers the
 * highlight object created when the controls are bound, adding items at three levels addressed by
 * RowPosition (item, child, leaf, counted from 1, with 0 meaning none), drawing the shown rows 16
 * pixels apart as a tree or as a flat list, hover selection and the scroll range. SetUp binds the
 * list before any test body runs, so every other call sees a bound box and bar.
 */
#include "panel/panel_list.h"

#include <gtest/gtest.h>

#include "fake/fake_toolkit.h"

namespace pagora {
namespace {

using fake::FakeListSurface;
using fake::FakeScrollBar;
using fake::ListDraw;

constexpr Color kYellow = 0x0000FFFF;
constexpr Color kGrey = 0x00ECECEC;

// A list bound to a 200 × 450 box and its bar, as the form gives them.
class List : public ::testing::Test {
  protected:
    // Binding alone creates the highlight object that the first test inspects.
    void SetUp() override { list.bindControls(box, bar); }

    void addFlat(int count) {
        // Each item is added open, under the default parent, and captioned c1, c2 and so on.
        for (int i = 1; i <= count; ++i) list.addItem({}, true, "c" + std::to_string(i));
    }
    std::vector<int> drawnTops() const {
        std::vector<int> tops;
        // Captions are drawn 2 pixels below their row's top, so subtracting 2 recovers the top: a
        // caption at y 2 belongs to the row at 0.
        for (const ListDraw& d : box.draws()) tops.push_back(d.y - 2);
        return tops;
    }

    FakeListSurface box;
    FakeScrollBar bar;
    PanelList list;
};

TEST_F(List, HighlightIsABlueGradientBarMadeInvisible) {
    ASSERT_EQ(box.objects.size(), 1u);
    EXPECT_EQ(list.highlightId(), 1);
    const auto& o = box.objects[0];
    EXPECT_EQ(o.picture.width, 200);
    EXPECT_EQ(o.picture.height, 16);
    // The gradient runs from rgb(0, 78, 255) at the first pixel to rgb(0, 48, 255) at the last,
    // index 200 × 15 + 199.
    EXPECT_EQ(o.picture.pixels.front(), rgb(0, 78, 255));
    EXPECT_EQ(o.picture.pixels[200 * 15 + 199], rgb(0, 48, 255));
    // The bar is 65 transparent and hidden until a hover selects a row.
    EXPECT_EQ(o.transparency, 65);
    EXPECT_FALSE(o.visible);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
}

TEST_F(List, AddItemPositionsAndRejectedParents) {
    struct Case {
        const char* label;
        // In order: {} makes item 1, {1,0,0} makes child 1 of it, and {1,1,0} makes a leaf. The
        // negative item becomes item 2. The last three parents are rejected with {0,0,0} and add
        // nothing.
        RowPosition parent, expected;
    } cases[] = {
        {"first level-1 item", {0, 0, 0}, {1, 0, 0}},
        {"child of item 1", {1, 0, 0}, {1, 1, 0}},
        {"leaf of child 1", {1, 1, 0}, {1, 1, 1}},
        {"a negative item is level 1", {-3, 7, 7}, {2, 0, 0}},
        {"item beyond the list", {5, 0, 0}, {0, 0, 0}},
        {"child beyond the item's children", {1, 5, 0}, {0, 0, 0}},
        {"child of an item without children", {2, 1, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(list.addItem(c.parent, true, "x"), c.expected) << c.label;
    // Only the four accepted calls added items, so there are two level-1 items.
    ASSERT_EQ(list.items().size(), 2u);
    EXPECT_EQ(list.items()[0].children.size(), 1u);
    EXPECT_EQ(list.items()[0].children[0].leaves.size(), 1u);
    EXPECT_TRUE(list.items()[1].children.empty());
}

TEST_F(List, EmptyListClearsTheBoxAndSelectsNothing) {
    // Both draw modes behave alike on an empty list: one clear, no draws, no rows, and a hover
    // selects nothing.
    for (bool tree : {true, false}) {
        const int clears = box.clearCount();
        tree ? list.drawTree() : list.drawFlat();
        EXPECT_EQ(box.clearCount(), clears + 1);
        EXPECT_TRUE(box.draws().empty());
        EXPECT_TRUE(list.rows().empty());
        list.hoverAt(5, 8);
        EXPECT_EQ(list.selection(), RowPosition{});
        EXPECT_FALSE(box.objects[0].visible);
    }
    // The bar refuses the maximum 0 and keeps its range.
    list.updateScrollRange();
    EXPECT_EQ(bar.maximum(), 100);
}

TEST_F(List, TreeRowsCarryMarkersAndCaptionsAtTwenty) {
    // Markers and captions go in draw order. An open group, even a childless one, gets a ">"
    // rotated by 2700 at x 16 (x 21 at level 2), and a closed group gets an unrotated ">" at x 5.
    // Captions sit at x 20, yellow where there is a marker and grey otherwise.
    list.addItem({}, true, "book");                           // 1: open group, no children
    const RowPosition two = list.addItem({}, false, "shut");  // 2: closed group
    list.addItem(two, true, "hidden");
    const RowPosition three = list.addItem({}, true, "open");
    const RowPosition sub = list.addItem(three, true, "sub");  // a level-2 group
    list.addItem(sub, true, "leaf");
    list.addItem(three, true, "plain");
    list.drawTree();
    const std::vector<ListDraw> expected = {
        {16, 2, ">", kYellow, 2700},  {20, 2, "book", kYellow, 0},  {5, 18, ">", kYellow, 0},
        {20, 18, "shut", kYellow, 0}, {16, 34, ">", kYellow, 2700}, {20, 34, "open", kYellow, 0},
        {21, 50, ">", kYellow, 2700}, {20, 50, "sub", kYellow, 0},  {20, 66, "leaf", kGrey, 0},
        {20, 82, "plain", kGrey, 0},
    };
    ASSERT_EQ(box.draws().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ListDraw& d = box.draws()[i];
        const ListDraw& e = expected[i];
        EXPECT_TRUE(d.x == e.x && d.y == e.y && d.text == e.text && d.color == e.color &&
                    d.angle == e.angle)
            << "draw " << i << ": " << d.text << " at (" << d.x << ", " << d.y << ")";
    }
    // The child of the closed item 2 is never shown, so six of the seven added items appear as
    // rows.
    const std::vector<RowPosition> rows = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                           {3, 1, 0}, {3, 1, 1}, {3, 2, 0}};
    EXPECT_EQ(list.rows(), rows);
    EXPECT_EQ(list.treeRowCount(), 6);
}

TEST_F(List, FlatListStopsBelowTheBox) {
    // With 40 items, tops 0, 16, …, 448 give 29 rows. The row at 448 has only 2 of its 16 pixels
    // inside the 450-high box, and the next top, 464, is not drawn.
    addFlat(40);
    list.drawFlat();
    std::vector<int> tops;
    for (int top = 0; top <= 448; top += 16) tops.push_back(top);
    EXPECT_EQ(drawnTops(), tops) << "29 rows, the last with 2 pixels inside the box";
    EXPECT_EQ(list.rows().size(), 29u);
    // Flat captions are drawn at x 6, grey, with no markers.
    EXPECT_EQ(box.draws().front().x, 6);
    EXPECT_EQ(box.draws().front().color, kGrey);
}

TEST_F(List, BarPositionScrollsRowsAway) {
    addFlat(10);
    // A bar position of 3 skips three rows, so c4 is drawn at the first row's y of 2.
    bar.setPosition(3);
    list.drawFlat();
    ASSERT_FALSE(list.rows().empty());
    EXPECT_EQ(list.rows().front(), (RowPosition{4, 0, 0}));
    EXPECT_EQ(box.draws().front().text, "c4");
    EXPECT_EQ(box.draws().front().y, 2);
    list.drawTree();
    EXPECT_EQ(list.rows().front(), (RowPosition{4, 0, 0}));
    // The tree drawing obeys the same position: 10 items minus 3 skipped leaves 7 rows.
    EXPECT_EQ(list.rows().size(), 7u);
}

// Rows span 0–16, 16–32 and 32–48. Only y values strictly between two boundaries select a row, and
// y 48 lies past the last row, so the previous selection stays.
TEST_F(List, HoverSelectsTheRowStrictlyInsideItsPixels) {
    addFlat(3);
    list.drawFlat();
    struct Case {
        int y;
        RowPosition selected;
        int highlightTop;
    } cases[] = {
        {16, {}, 0},          // a boundary belongs to no row
        {0, {}, 0},           // nor does the top edge
        {17, {2, 0, 0}, 16},  // row 2
        {47, {3, 0, 0}, 32},  // row 3
        {48, {3, 0, 0}, 32},  // below the last row: nothing changes
        {1, {1, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        // x 100 lies inside the 200-wide box.
        list.hoverAt(100, c.y);
        EXPECT_EQ(list.selection(), c.selected) << "y = " << c.y;
        EXPECT_EQ(box.objects[0].y, c.highlightTop) << "y = " << c.y;
    }
    EXPECT_TRUE(box.objects[0].visible);
}

TEST_F(List, ScrollRangeCountsTheShownRows) {
    const RowPosition a = list.addItem({}, true, "a");
    list.addItem(a, true, "a1");
    const RowPosition b = list.addItem({}, true, "b");
    list.addItem(b, true, "b1");
    list.updateScrollRange();
    // All four items are open, so a, a1, b and b1 are shown and the maximum is 4.
    EXPECT_EQ(bar.maximum(), 4);
    bar.setPosition(4);
    const int events = bar.positionEvents;
    // The same list with "a" collapsed.
    list.clearItems();
    list.addItem({}, false, "a");
    // The false here fills the child slot, so this is {1, 0, 0}, a child of item 1.
    list.addItem({1, false, 0}, true, "a1");
    list.addItem({}, true, "b");
    list.addItem({2, false, 0}, true, "b1");
    list.updateScrollRange();
    // With a collapsed, a1 is hidden, leaving 3 shown rows.
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.position(), 3) << "the position follows a smaller maximum";
    EXPECT_EQ(bar.positionEvents, events + 1) << "and the bar says so";

    list.clearItems();
    addFlat(20);
    list.updateScrollRange();
    // The maximum is the shown-row count, 20, even though up to 29 rows fit in the box.
    EXPECT_EQ(bar.maximum(), 20);
}

}  // namespace
}  // namespace pagora
