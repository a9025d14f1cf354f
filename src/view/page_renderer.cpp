/*
 * Turns the display lines of the page table into drawing calls on the canvas. drawPage checks the
 * range, records currentPage and draws under a header built from the status line, the auto-turn
 * mark and any pending status note. drawBookStart draws from a temporary OpenBook, so the real
 * state is left unchanged. Pages of fewer than kLinesForHeader lines are drawn in the compact
 * layout, without a header.
 */
#include "view/page_renderer.h"

#include <utility>

#include "book/page_table.h"
#include "settings/mouse_hook.h"
#include "view/page_layout.h"

namespace pagora {
namespace {

Text headerOf(ReaderState& state) {
    Text header = statusLine(state.book);
    if (state.autoTurn.active) header += "   [自动翻页..]";
    if (!state.notices.statusNote.empty())
        header += "   [" + std::exchange(state.notices.statusNote, {}) + "]";
    return header;
}

// Draws page `page` of `book` under `header`.
void drawPageOf(ReaderState& state, const OpenBook& book, int32_t page, const Text& header) {
    Canvas& canvas = state.toolkit.canvas;
    canvas.clear();
    const std::vector<Text> pieces = pageLines(book, page);

    FontSpec headerFont = canvas.font();
    headerFont.bold = true;
    headerFont.sizePt = 10;
    canvas.setFont(headerFont);
    // This one flag decides both whether the header is drawn and which of the two line layouts
    // follows.
    const bool withHeader = book.linesPerPage >= kLinesForHeader;
    if (withHeader) canvas.drawText(kStatusLeft, kStatusTop, header);

    canvas.setTextColor(state.look.fontColor);
    canvas.setFont(state.look.font);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (withHeader) {
            if (pieces[i].empty()) continue;  // an empty line keeps its place
            const double y = double(i) * (double(state.look.font.sizePt) + kLineGap) + kTextTop;
            canvas.drawText(kTextLeft, int(y), pieces[i]);
        } else {
            const double y = double(i) * (double(state.look.font.sizePt) + kCompactLineGap);
            canvas.drawText(kStatusLeft, int(y), ">>" + pieces[i]);
        }
    }
}

// The status line with `count` for the page count.
Text statusLineWith(const OpenBook& book, const Text& count) {
    return "≡ " + bookNameOf(book.loadPath) + "  " + zeroPad(book.currentPage, 5) + "/" + count;
}

}  // namespace

Text statusLine(const OpenBook& book) {
    return statusLineWith(book, zeroPad(book.pageCount, 5));
}

std::vector<Text> pageLines(const OpenBook& open, int32_t page) {
    const BookModel& book = open.model;
    if (book.empty()) return {"###页码无效###"};
    const int64_t perPage = open.linesPerPage;
    const int64_t firstLine = (int64_t(page) - 1) * perPage + 1;
    const int64_t lastLine = int64_t(page) * perPage;
    std::vector<Text> result;
    // With 0 lines per page, firstLine is 1 and lastLine is 0, so no rows come back.
    if (firstLine > lastLine) return result;
    size_t box = book.boxOfLine(firstLine);
    // The walk never goes past the last box; a line beyond its end is caught by the check below.
    const size_t lastBox = book.boxCount() - 1;
    for (int64_t line = firstLine; line <= lastLine; ++line) {
        // Boxes are only ever walked forward.
        while (line >= book.boxFirstLine(box) + int64_t(book.box(box).lineCount()) && box < lastBox)
            ++box;
        const WrapBox& wrapBox = book.box(box);
        const int64_t k = line - book.boxFirstLine(box);
        if (k >= wrapBox.lineCount()) break;  // the book has ended
        // A line before the found box's first line gives an empty row instead of reading outside
        // the box.
        result.emplace_back(k >= 0 ? wrapBox.line(int32_t(k)) : std::string_view());
    }
    return result;
}

bool drawPage(ReaderState& state, int32_t page) {
    if (page < 1 || page > state.book.pageCount) return false;
    state.book.currentPage = page;
    const bool withHeader = state.book.linesPerPage >= kLinesForHeader;
    // The header is built only when it is drawn, so a pending note waits, unconsumed, while pages
    // are compact.
    drawPageOf(state, state.book, page, withHeader ? headerOf(state) : Text());
    return true;
}

void drawBookStart(ReaderState& state, const BookModel& start) {
    OpenBook book;
    book.loadPath = state.book.loadPath;
    book.model = start;
    book.linesPerPage = state.book.linesPerPage;
    book.currentPage = 1;
    drawPageOf(state, book, 1, statusLineWith(book, "....."));
}

void redrawCurrentPage(ReaderState& state) {
    if (state.book.model.empty()) return;
    drawPage(state, state.book.currentPage);
    installMouseHook(state);
}

}  // namespace pagora
