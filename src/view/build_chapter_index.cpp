#include "view/build_chapter_index.h"

#include "book/chapter_index.h"
#include "panel/chapter_panel.h"

namespace pagora {

void cancelChapterIndex(ReaderState& state) {
    if (state.chapterIndexer) state.chapterIndexer->cancel();
}

void buildChapterIndex(ReaderState& state) {
    cancelChapterIndex(state);
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(state.loadPath);
    if (!file) {
        state.chapterTitles = {Text(noChaptersText)};
        refillChapterList(state);
        return;
    }
    if (!state.chapterIndexer)
        state.chapterIndexer = std::make_shared<ChapterIndexer>(state.toolkit.events);
    // The indexer lives in the state and drops its result once it is gone, so
    // the state outlives every call of this hand-back.
    state.chapterIndexer->start(std::move(file), state.book.encoding(),
                                [&state, path = state.loadPath](std::vector<Text> titles) {
                                    if (state.loadPath != path)
                                        return;  // another book is being loaded
                                    state.chapterTitles = std::move(titles);
                                    refillChapterList(state);
                                });
}

}  // namespace pagora
