#include "appearance/window_size.h"

#include <cmath>

#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "toolkit/form_layout.h"
#include "view/build_chapter_index.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"
#include "view/read_book.h"
#include "view/title_page.h"

namespace pagora {
namespace {

void storeWindowSize(ReaderState& state) {
    Files& files = state.toolkit.files;
    const Text path = settingsFilePath(state);
    writeProfileString(files, path, kWindowSection, kWindowWidthKey,
                       std::to_string(state.frame.width));
    writeProfileString(files, path, kWindowSection, kWindowHeightKey,
                       std::to_string(state.frame.height));
}

// The page read again from loadPath at the new width and lines per page.
void reloadBook(ReaderState& state) {
    cancelChapterIndex(state);
    readBook(state);  // a failure leaves the model empty and says nothing
    redrawCurrentPage(state);
    buildChapterIndex(state);
    installMouseHook(state);
}

}  // namespace

void layOutPanel(ReaderState& state, int windowHeight) {
    for (Control control : {Control::PanelBox, Control::ScrollBar}) {
        const Rect r = controlRect(control, windowHeight);
        state.toolkit.window.setControlGeometry(control, r.x, r.y, r.width, r.height);
    }
}

int32_t linesPerPageAfterResize(int canvasHeight, int32_t windowHeight, int32_t fontSize) {
    constexpr int kLineHeightGap = 16;
    constexpr int kWindowWithStatusLine = 120;
    const double lineHeight = double(fontSize) + kLineHeightGap;
    if (lineHeight <= 0) return 0;
    const double usable = windowHeight > kWindowWithStatusLine ? canvasHeight - double(kTextTop)
                                                               : double(canvasHeight);
    const double lines = usable / lineHeight;
    const double up = std::ceil(lines);
    return truncateToInt32(up - lines < 1e-12 ? up : std::floor(lines));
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
    // The history rebuilt from `bookmarkLines`, which also writes Bookmark.lst.
    if (state.panel.list) fillBookmarkHistory(*state.panel.list);
    state.book.linesPerPage = linesPerPageAfterResize(state.toolkit.canvas.height(),
                                                      state.frame.height, state.look.font.sizePt);
    storeWindowSize(state);
    if (state.book.currentPage <= 0) {
        drawTitlePage(state);
    } else {
        reloadBook(state);
    }
}

void onWindowResized(ReaderState& state) {
    layOutPanel(state, state.toolkit.window.height());
    // A running load writes its progress on the canvas and draws the page
    // when it is done.
    if (state.book.loadRunning) return;
    if (state.book.pageCount > 0 && state.book.currentPage > 0) {
        drawPage(state, state.book.currentPage);
    } else {
        drawTitlePage(state);
    }
}

}  // namespace pagora
