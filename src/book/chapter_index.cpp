#include "book/chapter_index.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "book/chapter_pattern.h"
#include "book/chapter_search.h"
#include "book/chapter_text.h"
#include "panel/chapter_panel.h"

namespace pagora {

const std::string_view noChaptersText = "未搜索到小说章节...";

std::vector<Text> findChapterTitles(std::string_view text, const std::atomic<bool>* stop) {
    const boost::regex pattern = compileChapterPattern();
    std::vector<Text> titles;
    for (const ChapterMatch& match : searchChapters(text, pattern, stop))
        if (match.length > 0) titles.emplace_back(text.substr(match.offset, match.length));
    if (titles.empty()) titles.emplace_back(noChaptersText);
    return titles;
}

// The searches under way for one ReaderState. Lives in the state; UI thread.
// A worker shares only `Outlet` with it and never sees the state itself.
class ChapterIndexRuns {
  public:
    // Where a worker hands its list in; emptied when the state goes.
    struct Outlet {
        std::mutex mutex;
        EventLoop* events = nullptr;   // guarded by mutex; null once the state is gone
        ReaderState* state = nullptr;  // read and cleared on the UI thread only
    };

    explicit ChapterIndexRuns(ReaderState& state) : outlet_(std::make_shared<Outlet>()) {
        outlet_->events = &state.toolkit.events;
        outlet_->state = &state;
    }
    ChapterIndexRuns(const ChapterIndexRuns&) = delete;
    ChapterIndexRuns& operator=(const ChapterIndexRuns&) = delete;
    ~ChapterIndexRuns() {
        {
            std::lock_guard lock(outlet_->mutex);
            outlet_->events = nullptr;
        }
        outlet_->state = nullptr;
        stopAll();
        for (Run& run : runs_) run.thread.join();
    }

    // Starts indexing `file`, opened from `path`, for index generation `generation`.
    void start(std::unique_ptr<ReadableFile> file, const Text& path, bool utf8,
               uint64_t generation) {
        forgetFinished();
        auto stop = std::make_shared<std::atomic<bool>>(false);
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto work = [outlet = outlet_, stop, done, path, utf8, generation,
                     file = std::shared_ptr<ReadableFile>(std::move(file))] {
            std::vector<Text> titles =
                findChapterTitles(readChapterSearchText(*file, utf8, stop.get()), stop.get());
            if (!stop->load()) handIn(outlet, path, generation, std::move(titles));
            done->store(true);
        };
        try {
            runs_.push_back({std::thread(work), stop, done});
        } catch (const std::system_error&) {
            work();  // no thread to be had: search here, the window waits
        }
    }

    void stopAll() {
        for (Run& run : runs_) run.stop->store(true);
    }

  private:
    struct Run {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> stop;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // Any thread: posts the list to the UI thread unless the state is gone.
    static void handIn(const std::shared_ptr<Outlet>& outlet, const Text& path, uint64_t generation,
                       std::vector<Text> titles) {
        std::lock_guard lock(outlet->mutex);
        if (!outlet->events) return;
        outlet->events->post([outlet, path, generation, titles = std::move(titles)]() mutable {
            ReaderState* state = outlet->state;
            // Superseded by a newer index or a load (of another book, at least).
            if (!state || state->chapterIndexGeneration != generation || state->loadPath != path)
                return;
            state->chapterTitles = std::move(titles);
            refillChapterList(*state);
        });
    }

    // Joins the workers that have finished (their join returns at once).
    void forgetFinished() {
        std::erase_if(runs_, [](Run& run) {
            if (!run.done->load()) return false;
            run.thread.join();
            return true;
        });
    }

    std::shared_ptr<Outlet> outlet_;
    std::vector<Run> runs_;
};

void cancelChapterIndex(ReaderState& state) {
    ++state.chapterIndexGeneration;
    if (state.chapterIndexRuns) state.chapterIndexRuns->stopAll();
}

void buildChapterIndex(ReaderState& state) {
    cancelChapterIndex(state);
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(state.loadPath);
    if (!file) {
        state.chapterTitles = {Text(noChaptersText)};
        refillChapterList(state);
        return;
    }
    if (!state.chapterIndexRuns) state.chapterIndexRuns = std::make_shared<ChapterIndexRuns>(state);
    state.chapterIndexRuns->start(std::move(file), state.loadPath, state.bookIsUtf8,
                                  state.chapterIndexGeneration);
}

}  // namespace pagora
