#pragma once
// The side panel over the left of the page: the bookmark history (a tree,
// one group per book) or the chapters of the book (a flat list), drawn by the
// PanelList on the panel's box beside its scroll bar. Every operation acts on
// the reader the list is bound to; before it is bound it does nothing.
// UI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "book/wrap_box.h"
#include "panel/panel_list.h"
#include "state/reader_state.h"

namespace pagora {

// Binds the list to the reader, the steps above the panel (`host`) and the
// window's panel box and bar.
void bindSidePanel(PanelList& panel, ReaderState& reader, std::shared_ptr<PanelHost> host);

// Shows the box and the bar and refills the list: the history (from the
// bookmark file, when it holds lines) in the history mode, else the chapters.
// The selection and the bar's position stay.
void showSidePanel(PanelList& panel);
// Hides the box and the bar; the list and its drawing stay.
void hideSidePanel(PanelList& panel);
// The same for the reader's panel; nothing before it exists.
void showSidePanel(ReaderState& state);
void hideSidePanel(ReaderState& state);

// Rebuilds the tree from the bookmark lines (one group per name line, one row
// per data line below it, every group open), draws it and writes the file.
void fillBookmarkHistory(PanelList& panel);
// Rebuilds the flat list from the chapter titles and draws it.
void fillChapterList(PanelList& panel);
// Reads Bookmark.lst into the bookmark lines and fills the history; false,
// changing nothing, when the file is missing, unreadable, empty or blank.
bool loadBookmarkFile(PanelList& panel);

// The events of the box and the bar (box pixels; the object ids are not used:
// the highlight is the only object).
void onPanelMouseMove(PanelList& panel, int x, int y, int pressedObject);
void onPanelDoubleClick(PanelList& panel, int objectId);
// Asks to delete the selected bookmark, then rebuilds the history in any mode
// and writes the file; always-on-top is off while the question is open.
void onPanelRightPress(PanelList& panel, int objectId);
void onPanelScroll(PanelList& panel);

}  // namespace pagora
