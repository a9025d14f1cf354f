#include "view/auto_turn.h"

#include "view/page_renderer.h"

namespace pagora {

void toggleAutoTurn(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    if (state.autoTurn.active) {
        state.autoTurn.active = false;
        tk.timers.setPeriod(TimerId::AutoTurn, 0);
        tk.window.setMenuCaption(MenuItem::AutoTurn, "开始翻页");
        // The page drawn again without the mark on its status line.
        if (state.book.pageCount > 0) drawPage(state, state.book.currentPage);
        return;
    }
    state.autoTurn.active = true;
    // Cancel keeps the interval used last; either way the timer follows it.
    if (auto entered =
            tk.dialogs.inputBox("请输入自动翻页间隔,单位为秒:", "自动翻页设置", "15", true))
        state.autoTurn.seconds = leadingInteger(*entered);
    tk.timers.setPeriod(TimerId::AutoTurn, truncateToInt32(state.autoTurn.seconds * 1000.0));
    tk.window.setMenuCaption(MenuItem::AutoTurn, "停止翻页");
}

void autoTurnTick(ReaderState& state) {
    if (state.autoTurn.active && state.book.currentPage >= 1 &&
        state.book.currentPage <= state.book.pageCount)
        drawPage(state, state.book.currentPage + 1);
}

}  // namespace pagora
