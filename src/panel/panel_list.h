#pragma once
// The side panel's list: a tree of captions of up to three levels, drawn one
// row of 16 pixels per shown entry on the panel's box beside its scroll bar,
// with a gradient highlight that follows the mouse.
// The bookmark history is drawn as a tree, the chapters as a flat list.
// Owns its entries and captions and shares its host; the box and the bar
// belong to the main window and must outlive the binding. UI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "panel/panel_host.h"
#include "state/reader_state.h"
#include "toolkit/list_surface.h"
#include "toolkit/text.h"

namespace pagora {

// One row: 1-based indexes into the items, the item's children and the
// child's leaves; 0 means "the row is the entry above" ({0, 0, 0}: no row).
struct RowPosition {
    int32_t item = 0;
    int32_t child = 0;
    int32_t grandchild = 0;
    bool operator==(const RowPosition&) const = default;
};

// A level-3 entry.
struct PanelLeaf {
    Text caption;
};

// A level-1 entry (its `children` are level-2 entries) or a level-2 entry
// (its `leaves` are level-3 entries).
struct PanelItem {
    Text caption;
    bool expanded = false;  // the entry's children are drawn
    // The 0-based bookmark line a history entry was made from, or the
    // 0-based hit a find result shows; -1 for other entries.
    int32_t line = -1;
    std::vector<PanelItem> children;
    std::vector<PanelLeaf> leaves;
};

class PanelList {
  public:
    static constexpr int kRowHeight = 16;              // pixels; also one step of the bar
    static constexpr int kTextDrop = 2;                // a row's text stands this far below its top
    static constexpr Color kGroupColor = 0x0000FFFF;   // yellow
    static constexpr Color kRowColor = 0x00ECECEC;     // light grey
    static constexpr int kHighlightTransparency = 65;  // percent

    // Binds the box and the bar and creates the highlight object in the box
    // (invisible, at the top): box width × 16 pixels, rows from (0, 78, 255)
    // down to (0, 48, 255), 65 % transparent. Once, before any drawing.
    void bindControls(ListSurface& box, ScrollBar& bar);
    // Appends an entry below `parent` and returns its position: a level-1
    // item for parent.item < 1, a child of the item, or a leaf of the child
    // named by parent.child. {0, 0, 0}, adding nothing, when the parent names
    // no entry. `line` is kept for bookmark history entries.
    RowPosition addItem(RowPosition parent, bool expanded, const Text& caption, int32_t line = -1);
    // Draws the items as a tree from the bar's position on and rebuilds the rows.
    void drawTree();
    void drawTreeRow(int top, const Text& caption, bool hasMarker, bool expanded, int level);
    // Draws the level-1 items as a flat list and rebuilds the rows.
    void drawFlat();
    void drawFlatRow(int top, const Text& caption);
    // Moves the highlight to the row strictly inside whose 16 pixels `y` lies
    // and selects that row; elsewhere nothing changes. Box pixels; x unused.
    void hoverAt(int x, int y);
    // The panel's actions on the selected row (panel/panel_actions.cpp); a
    // selection that names no entry of the list does nothing.
    void openBookmarkRow();
    void openChapterRow();
    // Jumps to the page of the selected find result (panel/find_panel.cpp).
    void openFindRow();
    void deleteSelectedBookmark();
    // Releases every entry; rows, selection and the drawing stay.
    void clearItems();
    // Sets the bar's maximum to the number of rows the tree shows.
    void updateScrollRange();
    // Redraws as the panel mode asks (the tree for the history), then
    // updates the scroll range.
    void refresh();

    // The reader the actions act on and the steps above the panel they take;
    // before they are set the actions do nothing.
    void setReader(ReaderState& reader, std::shared_ptr<PanelHost> host) {
        reader_ = &reader;
        host_ = std::move(host);
    }
    ReaderState* reader() const { return reader_; }
    PanelHost* host() const { return host_.get(); }

    const std::vector<PanelItem>& items() const { return items_; }
    const std::vector<RowPosition>& rows() const { return rows_; }
    RowPosition selection() const { return selection_; }
    int highlightId() const { return highlightId_; }
    ListSurface* box() const { return box_; }
    ScrollBar* bar() const { return bar_; }
    // The entry a position names, or nullptr when it names none.
    const PanelItem* itemAt(RowPosition position) const;
    const PanelItem* childAt(RowPosition position) const;
    // The rows drawTree shows for the whole list.
    int32_t treeRowCount() const;

  protected:
    PanelItem* mutableItemAt(RowPosition position);
    PanelItem* mutableChildAt(RowPosition position);

  private:
    // The top of the shown part of the list, in list pixels.
    int scrollTop() const;
    bool belowBox(int y) const;

    std::vector<PanelItem> items_;
    std::vector<RowPosition> rows_;
    ListSurface* box_ = nullptr;
    int highlightId_ = 0;
    RowPosition selection_;
    ScrollBar* bar_ = nullptr;
    ReaderState* reader_ = nullptr;
    std::shared_ptr<PanelHost> host_;
};

}  // namespace pagora
