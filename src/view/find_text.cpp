#include "view/find_text.h"

#include <algorithm>
#include <string>

#include "book/chapter_index.h"
#include "book/find_runner.h"
#include "panel/find_panel.h"
#include "panel/side_panel.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

void remember(std::vector<Text>& history, const Text& key) {
    std::erase(history, key);
    history.insert(history.begin(), key);
    if (history.size() > FindResults::kFindHistory) history.resize(FindResults::kFindHistory);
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
    if (state.book.model.empty()) return;
    std::optional<Text> key =
        state.toolkit.dialogs.inputBoxWithRecent("查找内容：", "查找", state.find.history);
    if (!key || key->empty()) return;
    startFind(state, *key);
}

void startFind(ReaderState& state, const Text& key) {
    if (state.book.model.empty() || key.empty()) return;
    cancelFind(state);
    remember(state.find.history, key);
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
