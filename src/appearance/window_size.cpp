#include "appearance/window_size.h"

#include "panel/side_panel.h"
#include "settings/settings_file.h"
#include "toolkit/form_layout.h"
#include "view/open_book.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"
#include "view/title_page.h"

namespace pagora {
void layOutPanel(ReaderState& state, int windowHeight) {
    for (Control control : {Control::PanelBox, Control::ScrollBar}) {
        const Rect r = controlRect(control, windowHeight);
        state.toolkit.window.setControlGeometry(control, r.x, r.y, r.width, r.height);
    }
}

void applyMinimumWindowSize(ReaderState& state) {
    state.toolkit.window.setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
}

void adjustWindowSize(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    window.resizeInteractively();
    state.frame.width = window.width();
    state.frame.height = window.height();
    window.setControlGeometry(Control::Canvas, 0, 0, state.frame.width, window.height());
    layOutPanel(state, state.frame.height);
    // The history rebuilt from the bookmark lines, which also writes Bookmark.lst.
    if (state.panel.list) fillBookmarkHistory(*state.panel.list);
    state.book.linesPerPage =
        linesPerPageFor(state.toolkit.canvas.height(), state.look.font.sizePt, kLineGapAfterResize,
                        keepsStatusStrip(state.frame.height));
    writeWindowSettings(state);
    if (state.book.currentPage <= 0) {
        drawTitlePage(state);
    } else {
        reloadBook(state);
    }
}

void onWindowResized(ReaderState& state) {
    layOutPanel(state, state.toolkit.window.height());
    // A running load writes its progress on the canvas and draws the page
    // when it is done; so does the load of a book whose first page is shown
    // ahead of it.
    if (state.book.loadRunning || state.book.startShown) return;
    if (titlePageFromFileStands(state)) return;
    if (state.book.pageCount > 0 && state.book.currentPage > 0) {
        drawPage(state, state.book.currentPage);
    } else {
        drawTitlePage(state);
    }
}

}  // namespace pagora
