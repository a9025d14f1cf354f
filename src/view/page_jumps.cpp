#include "view/page_jumps.h"

#include <cmath>

#include "view/page_renderer.h"

namespace pagora {

double progressPercent(const ReaderState& state) {
    if (state.pageCount <= 0) return 0.0;
    const double ratio = double(state.currentPage) / double(state.pageCount);
    return std::round(ratio * 1e6) / 1e6 * 100.0;
}

Text progressPrompt(const ReaderState& state) {
    return "当前页数：" + std::to_string(state.currentPage) + "\r\n最大页数：" +
           std::to_string(state.pageCount) + "\r\n阅读进度：" + realToText(progressPercent(state)) +
           "%";
}

void jumpToPage(ReaderState& state) {
    const auto entered = state.toolkit.dialogs.inputBox(progressPrompt(state), "请输入欲跳至页数：",
                                                        std::to_string(state.currentPage), true);
    if (!entered) return;
    drawPage(state, leadingInteger(*entered));
}

void jumpToRatio(ReaderState& state) {
    const auto entered = state.toolkit.dialogs.inputBox(
        progressPrompt(state), "请输入欲跳至进度(%)：", realToText(progressPercent(state)), true);
    if (!entered) return;
    const double percent = leadingInteger(*entered);
    // Beyond 100 % lies beyond the book, even where truncation would land on
    // the last page (101 % of 7 pages is 7.07).
    if (percent > 100) return;
    drawPage(state, truncateToInt32(percent / 100.0 * double(state.pageCount)));
}

}  // namespace pagora
