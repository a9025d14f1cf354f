#include "panel/bookmark_commands.h"

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "panel/panel_list.h"
#include "panel/side_panel.h"

namespace pagora {

void addBookmarkFromMenu(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    if (!tk.files.isRegularFile(state.book.currentBookPath) || state.book.currentPage < 1) return;
    tk.window.setAlwaysOnTop(false);  // so that the question comes to the front
    const MessageAnswer answer = tk.dialogs.messageBox("是否设置此页为书签？", "",
                                                       MessageIcon::None, MessageButtons::OkCancel);
    if (answer == MessageAnswer::Ok) {
        const bool saved = saveBookmark(state, false) != BookmarkSave::NotSaved;
        if (state.panel.list) {
            state.panel.list->clearItems();
            fillBookmarkHistory(*state.panel.list);
        }
        if (!saved && state.panel.list && state.panel.list->host()) {
            // A full disk, or a file that cannot be written: the page is drawn
            // again with the note on its status line.
            state.notices.statusNote = kBookmarkNotSavedNote;
            state.panel.list->host()->drawPage(state.book.currentPage);
        }
    }
    tk.window.setAlwaysOnTop(true);
}

void showBookmarkHistory(ReaderState& state) {
    state.panel.mode = PanelMode::BookmarkHistory;
    showSidePanel(state);
}

}  // namespace pagora
