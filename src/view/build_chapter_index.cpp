/*
 * Starts or restarts the chapter index of the book at state.book.loadPath, then applies the result
 * to the state. Any earlier run is cancelled first. A file that cannot be opened is answered at
 * once with a single placeholder title; otherwise an indexer kept in the state searches the file
 * and hands its result back through a callback.
 */
#include "view/build_chapter_index.h"

#include "book/chapter_index.h"
#include "panel/chapter_panel.h"
#include "view/chapter_rule_menu.h"

namespace pagora {

void cancelChapterIndex(ReaderState& state) {
    if (state.chapters.indexer) state.chapters.indexer->cancel();
}

namespace {

void applyChapterIndex(ReaderState& state, ChapterIndex index) {
    state.chapters.titles = std::move(index.titles);
    state.chapters.places = std::move(index.places);
    state.chapters.note = std::move(index.note);
    state.chapters.autoRule = std::move(index.autoRule);
    // The menu is shown only after autoRule is set, so its 自动 caption names the rule this index
    // picked.
    refillChapterList(state);
    showChapterRuleMenu(state);
}

}  // namespace

void buildChapterIndex(ReaderState& state) {
    cancelChapterIndex(state);
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(state.book.loadPath);
    if (!file) {
        ChapterIndex none;
        none.titles = {Text(noChaptersText)};
        applyChapterIndex(state, std::move(none));
        return;
    }
    // The indexer is created on the first call and reused for every later book.
    if (!state.chapters.indexer)
        state.chapters.indexer = std::make_shared<ChapterIndexer>(state.toolkit.events);
    // The indexer lives in the state and drops its result once it is gone, so
    // the state outlives every call of this hand-back.
    state.chapters.indexer->start(std::move(file), state.book.model.encoding(),
                                  chapterRuleChoiceOf(state, state.book.loadPath),
                                  [&state, path = state.book.loadPath](ChapterIndex index) {
                                      // The path captured at start is compared with the current
                                      // one, so that a result for an earlier book never lands on
                                      // the next.
                                      if (state.book.loadPath != path)
                                          return;  // another book is being loaded
                                      applyChapterIndex(state, std::move(index));
                                  });
}

}  // namespace pagora
