#include "view/page_renderer.h"

#include <algorithm>

#include "book/page_table.h"
#include "book/wrap_box.h"
#include "settings/mouse_hook.h"

namespace pagora {
namespace {

// The index of the box that holds the 1-based book-wide line `line`: the last
// box whose first line is not after it.
size_t boxOfLine(const ReaderState& state, int64_t line) {
    const auto& first = state.boxFirstLine;
    const auto after = std::upper_bound(first.begin(), first.end(), line,
                                        [](int64_t value, int32_t start) { return value < start; });
    return after == first.begin() ? 0 : size_t(after - first.begin()) - 1;
}

void drawHeader(ReaderState& state) {
    Text header = statusLine(state);
    if (state.autoTurnActive) header += "   [自动翻页..]";
    state.toolkit.canvas.drawText(6, 6, header);
}

}  // namespace

Text pageText(const ReaderState& state, int32_t page) {
    if (state.wrapBoxes.empty()) return "###页码无效###|&|";
    const int64_t perPage = state.linesPerPage;
    const int64_t firstLine = (int64_t(page) - 1) * perPage + 1;
    const int64_t lastLine = int64_t(page) * perPage;
    Text result;
    if (firstLine > lastLine) return result;
    size_t box = boxOfLine(state, firstLine);
    const size_t lastBox = state.wrapBoxes.size() - 1;
    for (int64_t line = firstLine; line <= lastLine; ++line) {
        // Boxes are only ever walked forward.
        while (line >= state.boxFirstLine[box] + int64_t(state.wrapBoxes[box]->lineCount()) &&
               box < lastBox)
            ++box;
        const WrapBox& wrapBox = *state.wrapBoxes[box];
        const int64_t k = line - state.boxFirstLine[box];
        if (k >= wrapBox.lineCount()) break;  // the book has ended
        if (k >= 0) result += wrapBox.line(int32_t(k));
        result += kLineSeparator;
    }
    return result;
}

bool drawPage(ReaderState& state, int32_t page) {
    if (page < 1 || page > state.pageCount) return false;
    Canvas& canvas = state.toolkit.canvas;
    canvas.clear();
    state.currentPage = page;
    const std::vector<Text> pieces = splitText(pageText(state, page), kLineSeparator);

    FontSpec headerFont = canvas.font();
    headerFont.bold = true;
    headerFont.sizePt = 10;
    canvas.setFont(headerFont);
    const bool withHeader = state.linesPerPage >= 4;
    if (withHeader) drawHeader(state);

    canvas.setTextColor(state.fontColor);
    canvas.setFont(state.pageFont);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (withHeader) {
            if (pieces[i].empty()) continue;  // an empty line keeps its place
            const double y = double(i) * (double(state.fontSize) + 13) + 32;
            canvas.drawText(20, int(y), pieces[i]);
        } else {
            const double y = double(i) * (double(state.fontSize) + 12);
            canvas.drawText(6, int(y), ">>" + pieces[i]);
        }
    }
    return true;
}

void redrawCurrentPage(ReaderState& state) {
    if (state.wrapBoxes.empty()) return;
    drawPage(state, state.currentPage);
    installMouseHook(state);
}

}  // namespace pagora
