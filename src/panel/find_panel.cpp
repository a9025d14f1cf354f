/*
 * Turns state.find.hits into flat panel rows and moves the reader between hits. Each row keeps its
 * hit's 0-based index in PanelItem::line, which openFindRow passes to showFindHit. stepFindHit
 * picks a neighbouring hit from state.find.shown and the current page, then also goes through
 * showFindHit.
 */
#include "panel/find_panel.h"

#include <string>

#include "bookmarks/bookmark_store.h"
#include "panel/panel_list.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"

namespace pagora {
namespace {

int32_t pageOfHit(const ReaderState& state, int32_t index) {
    return pageOfLine(state.find.hits[size_t(index)].line, state.book.linesPerPage);
}

}  // namespace

// The chapter as a row names it: its heading up to the first blank (the
// number, "第十二回" of "第十二回　宝玉挨打"), at most kChapterBytes, so that the
// narrow panel still shows the text around the hit.
Text shortChapter(const Text& heading) {
    constexpr size_t kChapterBytes = 16;
    // Bytes at 0x81 or above, except 0xFF, start a two-byte character, so a character is never
    // cut; the byte pair 0xA1 0xA1 counts as a blank like space and tab.
    const auto* s = reinterpret_cast<const unsigned char*>(heading.data());
    size_t end = 0;
    while (end < heading.size()) {
        const bool blank = s[end] == ' ' || s[end] == '\t' ||
                           (s[end] == 0xA1 && end + 1 < heading.size() && s[end + 1] == 0xA1);
        // A blank at byte 0 does not end the number, so a leading blank is kept.
        if (blank && end > 0) break;
        const size_t length = s[end] >= 0x81 && s[end] != 0xFF && end + 1 < heading.size() ? 2 : 1;
        // A two-byte character that would pass byte 16 is left out, so the result may hold 15
        // bytes.
        if (end + length > kChapterBytes) break;
        end += length;
    }
    return heading.substr(0, end);
}

Text findRowCaption(const FindHit& hit, int32_t linesPerPage) {
    // The page leads: at the end of the row it would be cut off by the panel.
    Text caption = std::to_string(pageOfLine(hit.line, linesPerPage)) + "页 ";
    if (!hit.chapter.empty()) caption += shortChapter(hit.chapter) + " · ";
    return caption + "…" + hit.context + "…";
}

void fillFindList(PanelList& panel) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    panel.clearItems();
    const std::vector<FindHit>& hits = reader->find.hits;
    for (size_t i = 0; i < hits.size(); ++i)
        panel.addItem({}, true, findRowCaption(hits[i], reader->book.linesPerPage), int32_t(i));
    panel.drawFlat();
    panel.updateScrollRange();
}

void refillFindList(ReaderState& state) {
    if (state.panel.list) fillFindList(*state.panel.list);
}

bool showFindHit(ReaderState& state, int32_t index) {
    if (index < 0 || size_t(index) >= state.find.hits.size()) return false;
    PanelHost* host = state.panel.list ? state.panel.list->host() : nullptr;
    if (!host) return false;
    // The old note comes back if drawPage refuses the page, so a failed jump changes nothing; hit
    // 0 of 5 reads "查找 1/5".
    const Text before = state.notices.statusNote;
    state.notices.statusNote =
        "查找 " + std::to_string(index + 1) + "/" + std::to_string(state.find.hits.size());
    if (!host->drawPage(pageOfHit(state, index))) {
        state.notices.statusNote = before;
        return false;
    }
    state.find.shown = index;
    return true;
}

bool stepFindHit(ReaderState& state, bool forward) {
    const int32_t count = int32_t(state.find.hits.size());
    if (count == 0) return false;
    const int32_t page = state.book.currentPage;
    const int32_t shown = state.find.shown;
    int32_t next = -1;
    // For example, with hits on pages 3, 3 and 7 and hit 0 shown on page 3, forward gives hit 1;
    // once the reader has moved to page 5, forward gives hit 2 and back gives hit 1.
    if (shown >= 0 && shown < count && pageOfHit(state, shown) == page) {
        next = forward ? shown + 1 : shown - 1;
    } else if (forward) {
        for (int32_t i = 0; i < count && next < 0; ++i)
            if (pageOfHit(state, i) > page) next = i;
    } else {
        for (int32_t i = count - 1; i >= 0 && next < 0; --i)
            if (pageOfHit(state, i) < page) next = i;
    }
    // Stepping past either end leaves next at -1 or count; the current page is drawn again only to
    // show the note.
    if (next < 0 || next >= count) {
        state.notices.statusNote = forward ? "查找 已是最后一处" : "查找 已是第一处";
        if (PanelHost* host = state.panel.list ? state.panel.list->host() : nullptr)
            host->drawPage(page);
        return false;
    }
    return showFindHit(state, next);
}

void PanelList::openFindRow() {
    const PanelItem* item = itemAt(selection_);
    if (!item || !reader_ || !host_) return;
    hideSidePanel(*this);
    // The place left is kept before the jump.
    saveBookmark(*reader_, true);
    showFindHit(*reader_, item->line);
    installMouseHook(*reader_);
}

}  // namespace pagora
