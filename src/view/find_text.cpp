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

// The last searches are kept between runs in FindHistory.lst beside
// Bookmark.lst: one a line, newest first, code page 936, CR LF. It is written
// only once something has been searched for.
Text findHistoryPath(const Files& files) {
    return files.runDirectory() + "/FindHistory.lst";
}

// Reads the kept searches once per run; a missing or unreadable file keeps none.
void readHistory(ReaderState& state) {
    FindResults& find = state.find;
    if (find.historyRead) return;
    find.historyRead = true;
    const std::optional<std::string> bytes =
        state.toolkit.files.readAll(findHistoryPath(state.toolkit.files));
    if (!bytes) return;
    for (Text line : splitText(*bytes, "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() ||
            std::find(find.history.begin(), find.history.end(), line) != find.history.end())
            continue;
        find.history.push_back(line);
        if (find.history.size() == FindResults::kFindHistory) break;
    }
}

void remember(ReaderState& state, const Text& key) {
    readHistory(state);
    std::vector<Text>& history = state.find.history;
    const std::vector<Text> before = history;
    std::erase(history, key);
    history.insert(history.begin(), key);
    if (history.size() > FindResults::kFindHistory) history.resize(FindResults::kFindHistory);
    if (history == before) return;
    Text bytes;
    for (const Text& line : history) bytes += line + "\r\n";
    // A folder that cannot be written keeps the searches for this run only.
    state.toolkit.files.replaceAll(findHistoryPath(state.toolkit.files), bytes);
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
    readHistory(state);
    std::optional<Text> key =
        state.toolkit.dialogs.inputBoxWithRecent("查找内容：", "查找", state.find.history);
    if (!key) return;
    // A line break cannot be typed, but may be pasted; it is no part of a key.
    std::erase_if(*key, [](char c) { return c == '\r' || c == '\n'; });
    if (key->empty()) return;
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
