// The panel's three actions on the selected row: open a bookmark (or fold its
// group), jump to a chapter, delete a bookmark.
#include <cmath>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "bookmarks/name_line.h"
#include "panel/panel_list.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"

namespace pagora {
namespace {

// The name line a history group was made from, when the bookmark lines still
// hold it where they did.
const Text* groupNameLine(const std::vector<Text>& lines, const PanelItem& group) {
    if (group.line < 0 || size_t(group.line) >= lines.size()) return nullptr;
    const Text& line = lines[size_t(group.line)];
    if (isDataLine(line) || shownNameOfNameLine(line) != group.caption) return nullptr;
    return &line;
}

// The data line a bookmark row was made from, likewise.
bool holdsDataLine(const std::vector<Text>& lines, const PanelItem& row) {
    return row.line >= 0 && size_t(row.line) < lines.size() &&
           lines[size_t(row.line)] == kDataLineStart + row.caption;
}

}  // namespace

void PanelList::openBookmarkRow() {
    const RowPosition at = selection_;
    PanelItem* item = mutableItemAt(at);
    PanelItem* child = at.child != 0 ? mutableChildAt(at) : nullptr;
    // A selection left over from an earlier list names nothing here.
    if (!item || (at.child != 0 && !child)) return;
    if (at.grandchild != 0 && (!child || at.grandchild > int32_t(child->leaves.size()))) return;
    if (!child) {
        item->expanded = !item->expanded;
    } else if (at.grandchild < 1 && !child->leaves.empty()) {
        child->expanded = !child->expanded;
    }
    updateScrollRange();
    drawTree();
    if (!child || !reader_ || !host_) return;

    // A bookmark row: open its book at its progress. The book is the one of
    // the row's own group, not the first whose name matches.
    hideSidePanel(*this);
    const Text* nameLine = groupNameLine(reader_->bookmarks.lines, *item);
    if (!nameLine) return;
    const Text path = bookPathOfNameLine(*nameLine);
    host_->openBook(path, BookTarget::atProgress(dataLineProgress(child->caption)));
}

void PanelList::openChapterRow() {
    const RowPosition at = selection_;
    const PanelItem* item = itemAt(at);
    if (!item || !reader_ || !host_) return;
    const PanelItem* chapter = at.child != 0 ? childAt(at) : item;  // a volume's chapter
    if (!chapter) return;
    hideSidePanel(*this);
    const std::vector<TextPlace>& places = reader_->chapters.places;
    if (chapter->line < 0 || size_t(chapter->line) >= places.size()) return;
    const TextPlace place = places[size_t(chapter->line)];
    if (place.line < 0) return;  // the "no chapters" row
    // The place left is kept before the jump.
    saveBookmark(*reader_, true);
    host_->openBook(reader_->book.currentBookPath, BookTarget::at(place));
}

void PanelList::deleteSelectedBookmark() {
    const RowPosition at = selection_;
    if (!reader_ || at.grandchild != 0) return;
    const PanelItem* item = itemAt(at);
    const PanelItem* child = at.child != 0 ? childAt(at) : nullptr;
    if (!item || (at.child != 0 && !child)) return;
    // Copies: events run while the question is open and may refill the list.
    const PanelItem group{item->caption, item->expanded, item->line, {}, {}};
    // The bookmark: a row below a book, or a data line that stands above
    // every name line and makes a row of its own; a book row is no bookmark.
    const PanelItem row =
        child ? PanelItem{child->caption, child->expanded, child->line, {}, {}} : group;
    if (!holdsDataLine(reader_->bookmarks.lines, row)) return;
    const MessageAnswer answer = reader_->toolkit.dialogs.messageBox(
        "是否删除书签？", "删除", MessageIcon::None, MessageButtons::OkCancel);
    if (answer != MessageAnswer::Ok) return;
    // The row's own data line goes, and its book's name line (always above
    // it) with it when no other bookmark of the book stays. The lines are
    // checked again: they may have changed while the question was open. The
    // file is changed afresh under its lock, by the lines' bytes: another
    // reader may have written it meanwhile.
    std::vector<Text>& lines = reader_->bookmarks.lines;
    if (!holdsDataLine(lines, row)) return;
    std::optional<Text> nameLine;  // the nearest name line above: its book's
    for (size_t i = size_t(row.line); i-- > 0;) {
        if (!isDataLine(lines[i])) {
            nameLine = lines[i];
            break;
        }
    }
    const Text dataLine = lines[size_t(row.line)];
    const auto remove = [&](std::vector<Text>& edited) {
        removeBookmark(edited, nameLine, dataLine);
    };
    if (auto fresh = changeBookmarkFile(reader_->toolkit.files, remove))
        lines = std::move(*fresh);
    else
        remove(lines);
    updateScrollRange();
}

}  // namespace pagora
