/*
 * Asks in an input box for a page number or a percentage, with a prompt giving the current page,
 * the page count and the progress, then draws that page. drawPage refuses pages outside
 * 1..pageCount, so that input changes nothing.
 */
#include "view/page_jumps.h"

#include <cmath>

#include "book/page_table.h"
#include "view/page_renderer.h"

namespace pagora {

double progressPercent(const ReaderState& state) {
    return progressPercent(state.book.currentPage, state.book.pageCount);
}

Text progressPrompt(const ReaderState& state) {
    return "当前页数：" + std::to_string(state.book.currentPage) + "\r\n最大页数：" +
           std::to_string(state.book.pageCount) + "\r\n阅读进度：" +
           realToText(progressPercent(state)) + "%";
}

void jumpToPage(ReaderState& state) {
    const auto entered = state.toolkit.dialogs.inputBox(
        progressPrompt(state), "请输入欲跳至页数：", std::to_string(state.book.currentPage), true);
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
    // For example, 50 % of 7 pages is 3.5, truncated to page 3; 0 % gives page 0, which drawPage
    // refuses.
    drawPage(state, truncateToInt32(percent / 100.0 * double(state.book.pageCount)));
}

}  // namespace pagora
