#include "view/mouse_navigation.h"

#include "lifecycle/shutdown.h"
#include "panel/side_panel.h"
#include "view/open_book.h"
#include "view/page_jumps.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

constexpr double kTolerance = 1e-7;

}  // namespace

void onCanvasLeftPress(ReaderState& state, int pressX, int pressY) {
    hideSidePanel(state);
    dragWithLeftButton(state.toolkit.window);
    const double half = state.toolkit.canvas.width() / 2.0;
    if (pressX - half >= -kTolerance && pressY >= kStatusStrip) {
        if (double(state.book.currentPage) + 1 <= double(state.book.pageCount) + kTolerance) {
            drawPage(state, state.book.currentPage + 1);
            state.panel.mode = PanelMode::Chapters;
        }
    }
    if (pressX - half < -kTolerance && pressY >= kStatusStrip) {
        if (state.book.currentPage - 1 >= 1) {
            drawPage(state, state.book.currentPage - 1);
            state.panel.mode = PanelMode::Chapters;
        }
    }
    if (pressY < kStatusStrip && pressX < kStatusStrip) showSidePanel(state);
    if (pressY < -20 && pressX < -20) runQuickMenu(state);
}

void onCanvasRightPress(ReaderState& state) {
    hideSidePanel(state);
    state.toolkit.window.popUpContextMenu();
}

void runQuickMenu(ReaderState& state) {
    const int chosen = state.toolkit.dialogs.popUpMenu({"Open file", "PageP", "Ratie%", "Exit"});
    switch (chosen) {
        case 1:
            if (auto path = askForBookPath(state)) openBook(state, *path, AfterLoad::PageOnly);
            break;
        case 2:
            jumpToPage(state);
            break;
        case 3:
            jumpToRatio(state);
            break;
        case 4:
            exitFromQuickMenu(state);
            break;
        default:
            break;
    }
}

}  // namespace pagora
