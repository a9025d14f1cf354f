#include "view/find_text.h"

#include <algorithm>
#include <string>

#include "book/chapter_index.h"
#include "book/find_runner.h"
#include "bookmarks/find_history.h"
#include "panel/find_panel.h"
#include "panel/side_panel.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

// Reads the kept searches once per run; a missing or unreadable file keeps none.
void readHistory(ReaderState& state) {
    FindResults& find = state.find;
    if (find.historyRead) return;
    find.historyRead = true;
    find.history = readFindHistory(state.toolkit.files);
}

void remember(ReaderState& state, const Text& key) {
    readHistory(state);
    std::vector<Text>& history = state.find.history;
    if (!history.empty() && history.front() == key) return;
    if (std::optional<std::vector<Text>> kept = keepFindHistory(state.toolkit.files, key)) {
        history = std::move(*kept);  // with what other readers searched meanwhile
        return;
    }
    // A folder that cannot be written keeps the searches for this run only.
    std::erase(history, key);
    history.insert(history.begin(), key);
    if (history.size() > kFindHistoryLength) history.resize(kFindHistoryLength);
}

// The characters of a code page 936 text (GB18030's four-byte ones count one).
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isLeadByte(byte) || i + 1 == text.size())
            i += 1;
        else if (unsigned(static_cast<unsigned char>(text[i + 1]) - 0x30) < 10u)
            i += 4;
        else
            i += 2;
    }
    return count;
}

// The hits of the search for `path` that come back on the UI thread.
void takeHits(ReaderState& state, const Text& path, std::vector<FindHit> hits, bool finished) {
    if (state.book.loadPath != path) return;  // another book is being loaded
    FindResults& find = state.find;
    const bool first = find.hits.empty() && !hits.empty();
    std::move(hits.begin(), hits.end(), std::back_inserter(find.hits));
    find.running = !finished;
    if (first) {
        state.panel.mode = PanelMode::FindResults;
        showSidePanel(state);
    } else if (!hits.empty() || finished) {
        refillFindList(state);
    }
    if (!finished) return;
    if (find.hits.empty()) {
        state.notices.statusNote = "查找：书中没有“" + find.key + "”";
        redrawCurrentPage(state);
    } else if (find.hits.size() >= FindRunner::kMaxHits) {
        state.notices.statusNote = "查找：只列出前" + std::to_string(find.hits.size()) + "处";
        redrawCurrentPage(state);
    }
}

}  // namespace

void findFromMenu(ReaderState& state) {
    if (state.book.model.empty()) {
        state.toolkit.dialogs.messageBox(kFindWithoutBookMessage, "查找", MessageIcon::Information,
                                         MessageButtons::Ok);
        return;
    }
    readHistory(state);
    std::optional<Text> key = state.toolkit.dialogs.inputBoxWithRecent(
        "查找内容：", "查找", state.find.history, kMostFindChars);
    if (!key) return;
    // A line break cannot be typed, but may be pasted; it is no part of a key.
    std::erase_if(*key, [](char c) { return c == '\r' || c == '\n'; });
    if (key->empty()) return;
    // A text cut short would find what the whole does not hold.
    if (characterCount(*key) > kMostFindChars) {
        state.notices.statusNote =
            "查找内容太长，最多" + std::to_string(kMostFindChars) + "个字，没有查找";
        redrawCurrentPage(state);
        return;
    }
    startFind(state, *key);
}

void startFind(ReaderState& state, const Text& key) {
    if (state.book.model.empty() || key.empty()) return;
    cancelFind(state);
    remember(state, key);
    FindResults& find = state.find;
    find.key = key;
    find.running = true;
    if (!find.runner) find.runner = std::make_shared<FindRunner>(state.toolkit.events);
    std::vector<Text> titles = state.chapters.titles;
    if (titles.size() == 1 && titles[0] == noChaptersText) titles.clear();
    // The runner lives in the state and drops its hits once it is gone, so
    // the state outlives every call of this hand-back.
    find.runner->start(
        state.book.model, key, std::move(titles),
        [&state, path = state.book.loadPath](std::vector<FindHit> hits, bool finished) {
            takeHits(state, path, std::move(hits), finished);
        });
}

void cancelFind(ReaderState& state) {
    FindResults& find = state.find;
    if (find.runner) find.runner->cancel();
    find.hits.clear();
    find.running = false;
    find.shown = -1;
    if (state.panel.mode == PanelMode::FindResults) state.panel.mode = PanelMode::Chapters;
}

}  // namespace pagora
