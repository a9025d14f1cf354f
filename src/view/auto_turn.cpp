#include "view/auto_turn.h"

#include "view/page_renderer.h"

namespace pagora {

void toggleAutoTurn(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    if (state.autoTurnActive) {
        state.autoTurnActive = false;
        tk.timers.setPeriod(TimerId::AutoTurn, 0);
        tk.window.setMenuCaption(MenuItem::AutoTurn, "开始翻页");
        return;
    }
    state.autoTurnActive = true;
    // Cancel keeps the interval used last; either way the timer follows it.
    if (auto entered =
            tk.dialogs.inputBox("请输入自动翻页间隔,单位为秒:", "自动翻页设置", "15", true))
        state.autoTurnSeconds = leadingInteger(*entered);
    tk.timers.setPeriod(TimerId::AutoTurn, truncateToInt32(state.autoTurnSeconds * 1000.0));
    tk.window.setMenuCaption(MenuItem::AutoTurn, "停止翻页");
}

void autoTurnTick(ReaderState& state) {
    if (state.autoTurnActive && state.currentPage >= 1 && state.currentPage <= state.pageCount)
        drawPage(state, state.currentPage + 1);
}

}  // namespace pagora
