/*
 * Flips between the see-through and opaque looks. It swaps the font and canvas colours, re-keys
 * the window and redraws both pages, then flips the flag and the menu caption.
 */
#include "appearance/transparency.h"

#include "appearance/layering.h"
#include "view/page_renderer.h"
#include "view/title_page.h"

namespace pagora {

void toggleTransparency(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    const bool toOpaque = state.look.transparentLook;
    // The colour chosen comes back with the see-through look.
    if (toOpaque) state.look.chosenFontColor = state.look.fontColor;
    state.look.fontColor = toOpaque ? kOpaqueTextColor : state.look.chosenFontColor;
    if (!toOpaque) keepTextVisible(state);  // black text over a black key
    canvas.setBackgroundColor(toOpaque ? kOpaqueCanvasColor : state.look.backgroundColor);
    canvas.setTextColor(state.look.fontColor);
    // The layering stays keyed on backgroundColor even in the opaque look, where the canvas is
    // painted kOpaqueCanvasColor instead.
    applyLayering(state, state.look.windowAlpha);
    drawTitlePage(state);
    redrawCurrentPage(state);
    state.look.transparentLook = !toOpaque;
    state.toolkit.window.setMenuCaption(MenuItem::Transparency, toOpaque ? "窗口透明" : "取消透明");
}

}  // namespace pagora
