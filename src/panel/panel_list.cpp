/*
 * Keeps the panel's entries as up to three levels and draws them onto a ListSurface as a tree or a
 * flat list, from the scroll bar's position times 16 pixels. Each draw rebuilds rows_, the
 * positions of the rows drawn from the box's top, and hoverAt maps a mouse y through rows_ to the
 * selection the actions read. bindControls must run first: without a box nothing is drawn, and
 * without a bar drawing starts at pixel 0 and the range stays.
 */
#include "panel/panel_list.h"

#include <algorithm>

namespace pagora {
namespace {

// The highlight: `width` × 16 pixels, blue with green falling from 78 in the
// top row to 48 in the bottom one.
Picture highlightPicture(int width) {
    // One row per y with green 78 − 2y, so y 0 to 15 gives 78 down to 48; a negative width gives
    // an empty picture.
    Picture picture{std::max(width, 0), PanelList::kRowHeight, {}};
    picture.pixels.reserve(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const Color color = rgb(0, uint8_t(78 - 2 * y), 255);
        picture.pixels.insert(picture.pixels.end(), size_t(picture.width), color);
    }
    return picture;
}

// The marker of a group row: ">" pointing right, or down (turned 270°) when
// the group is open.
constexpr char kMarker[] = ">";
// 2700 for 270°, the font angle being counted in tenths of a degree.
constexpr int kMarkerDownAngle = 2700;
constexpr int kMarkerDownShift = 11;  // the turned ">" reaches left of its origin
constexpr int kCaptionLeft = 20;      // every tree caption, whatever its level
constexpr int kFlatCaptionLeft = 6;

// The marker's x by level: 5 for level 1, 10 for level 2, 15 for level 3 or any other level.
int indentOf(int level) {
    return level == 1 ? 5 : level == 2 ? 10 : 15;
}

}  // namespace

void PanelList::bindControls(ListSurface& box, ScrollBar& bar) {
    box_ = &box;
    bar_ = &bar;
    highlightId_ =
        box.createObject(highlightPicture(box.width()), kHighlightTransparency, 0, 0, false);
}

// For example, parent {0,0,0} appends an item and returns {n,0,0}, {2,0,0} appends a child to item
// 2, and {2,3,0} appends a leaf to its child 3; a leaf keeps only the caption.
RowPosition PanelList::addItem(RowPosition parent, bool expanded, const Text& caption,
                               int32_t line) {
    if (parent.item < 1) {
        items_.push_back({caption, expanded, line, {}, {}});
        return {int32_t(items_.size()), 0, 0};
    }
    if (parent.item > int32_t(items_.size())) return {};
    PanelItem& item = items_[size_t(parent.item - 1)];
    if (parent.child < 1) {
        item.children.push_back({caption, expanded, line, {}, {}});
        return {parent.item, int32_t(item.children.size()), 0};
    }
    if (parent.child > int32_t(item.children.size())) return {};
    PanelItem& child = item.children[size_t(parent.child - 1)];
    child.leaves.push_back({caption});
    return {parent.item, parent.child, int32_t(child.leaves.size())};
}

int PanelList::scrollTop() const {
    // The bar's position counts rows: position 3 puts list pixel 48 at the box's top.
    return bar_ ? bar_->position() * kRowHeight : 0;
}

bool PanelList::belowBox(int y) const {
    // Strictly greater: a row starting exactly at the box's bottom edge is still drawn.
    return y - scrollTop() > box_->height();
}

void PanelList::drawTree() {
    rows_.clear();
    if (!box_) return;
    box_->clear();
    const int top = scrollTop();
    int y = 0;
    // Draws the row at list pixel y when it is not scrolled away, then steps down.
    auto row = [&](RowPosition position, const Text& caption, bool marker, bool open, int level) {
        // Rows above the scroll top still move y down but are neither drawn nor put in rows_, so
        // rows_[k] is the k-th row seen from the box's top.
        if (y >= top) {
            rows_.push_back(position);
            drawTreeRow(y - top, caption, marker, open, level);
        }
        y += kRowHeight;
    };
    for (int32_t i = 1; i <= int32_t(items_.size()); ++i) {
        const PanelItem& item = items_[size_t(i - 1)];
        row({i, 0, 0}, item.caption, true, item.expanded, 1);
        if (item.expanded) {
            for (int32_t j = 1; j <= int32_t(item.children.size()); ++j) {
                const PanelItem& child = item.children[size_t(j - 1)];
                const bool group = !child.leaves.empty();
                row({i, j, 0}, child.caption, group, group && child.expanded, 2);
                if (!group || !child.expanded) continue;
                for (int32_t k = 1; k <= int32_t(child.leaves.size()); ++k) {
                    // The end is checked before each leaf and after each item but not before each
                    // child, so a long run of children may be drawn past the box.
                    if (belowBox(y)) return;
                    row({i, j, k}, child.leaves[size_t(k - 1)].caption, false, false, 3);
                }
            }
        }
        if (belowBox(y)) return;
    }
}

void PanelList::drawTreeRow(int top, const Text& caption, bool hasMarker, bool expanded,
                            int level) {
    if (!box_) return;
    const int indent = indentOf(level);
    if (hasMarker) {
        box_->setTextColor(kGroupColor);
        if (expanded) {
            box_->setFontAngle(kMarkerDownAngle);
            box_->drawText(indent + kMarkerDownShift, top + kTextDrop, kMarker);
            box_->setFontAngle(0);
        } else {
            box_->drawText(indent, top + kTextDrop, kMarker);
        }
    } else {
        box_->setTextColor(kRowColor);
    }
    // Every caption starts at x 20, so rows differ only by where their marker sits; rows without a
    // marker line up whatever their level.
    box_->drawText(kCaptionLeft, top + kTextDrop, caption);
}

void PanelList::drawFlat() {
    rows_.clear();
    if (!box_) return;
    box_->clear();
    const int top = scrollTop();
    int y = 0;
    for (int32_t i = 1; i <= int32_t(items_.size()); ++i) {
        if (y >= top) {
            rows_.push_back({i, 0, 0});
            drawFlatRow(y - top, items_[size_t(i - 1)].caption);
        }
        y += kRowHeight;
        if (belowBox(y)) return;
    }
}

void PanelList::drawFlatRow(int top, const Text& caption) {
    if (!box_) return;
    box_->setTextColor(kRowColor);
    box_->drawText(kFlatCaptionLeft, top + kTextDrop, caption);
}

void PanelList::hoverAt(int, int y) {
    // Row k (0-based) covers the pixels strictly between k × 16 and
    // (k + 1) × 16; its boundaries belong to no row.
    if (y <= 0 || y % kRowHeight == 0) return;
    const size_t k = size_t(y / kRowHeight);
    // k counts the drawn rows, so a row scrolled away is never selected by the mouse.
    if (k >= rows_.size()) return;
    if (box_) {
        box_->moveObject(highlightId_, 0, int(k) * kRowHeight);
        box_->setObjectVisible(highlightId_, true);
    }
    selection_ = rows_[k];
}

void PanelList::clearItems() {
    items_.clear();
}

int32_t PanelList::treeRowCount() const {
    // Counts as drawTree walks: children only under an expanded item, and leaves only under an
    // expanded child of an expanded item.
    int64_t n = 0;
    for (const PanelItem& item : items_) {
        ++n;
        if (!item.expanded) continue;
        n += int64_t(item.children.size());
        for (const PanelItem& child : item.children)
            if (child.expanded) n += int64_t(child.leaves.size());
    }
    return truncateToInt32(double(n));
}

void PanelList::updateScrollRange() {
    if (!bar_) return;
    // A maximum of 0 (an empty list) is refused: the bar keeps its range.
    bar_->setMaximum(treeRowCount());
    bar_->redraw();
}

void PanelList::refresh() {
    // The chapter list is a tree when it has volumes.
    const bool nested = std::any_of(items_.begin(), items_.end(),
                                    [](const PanelItem& item) { return !item.children.empty(); });
    // A list without children is drawn flat unless the panel is in the history mode, which is
    // always drawn as a tree.
    if (nested || (reader_ && reader_->panel.mode == PanelMode::BookmarkHistory)) {
        drawTree();
    } else {
        drawFlat();
    }
    updateScrollRange();
}

const PanelItem* PanelList::itemAt(RowPosition position) const {
    if (position.item < 1 || position.item > int32_t(items_.size())) return nullptr;
    return &items_[size_t(position.item - 1)];
}

const PanelItem* PanelList::childAt(RowPosition position) const {
    const PanelItem* item = itemAt(position);
    if (!item || position.child < 1 || position.child > int32_t(item->children.size()))
        return nullptr;
    return &item->children[size_t(position.child - 1)];
}

PanelItem* PanelList::mutableItemAt(RowPosition position) {
    return const_cast<PanelItem*>(itemAt(position));
}

PanelItem* PanelList::mutableChildAt(RowPosition position) {
    return const_cast<PanelItem*>(childAt(position));
}

}  // namespace pagora
