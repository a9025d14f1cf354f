/*
 * Turns mouse presses on the canvas into page turns, the side panel and the context menu; each
 * press first hides the side panel and lets the window be dragged, then acts at the press
 * position.
 */
#include "view/mouse_navigation.h"

#include "lifecycle/shutdown.h"
#include "panel/side_panel.h"
#include "view/open_book.h"
#include "view/page_jumps.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

// Slack for comparing a press with the canvas midline, so a press exactly at half the width counts
// as the right half.
constexpr double kTolerance = 1e-7;

}  // namespace

void onCanvasLeftPress(ReaderState& state, int pressX, int pressY) {
    hideSidePanel(state);
    dragWithLeftButton(state.toolkit.window);
    const double half = state.toolkit.canvas.width() / 2.0;
    if (pressX - half >= -kTolerance && pressY >= kStatusStrip) {
        if (double(state.book.currentPage) + 1 <= double(state.book.pageCount) + kTolerance) {
            drawPage(state, state.book.currentPage + 1);
            // After a turn the side panel's mode goes back to the chapter list.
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
}

void onCanvasRightPress(ReaderState& state) {
    hideSidePanel(state);
    state.toolkit.window.popUpContextMenu();
}

}  // namespace pagora
