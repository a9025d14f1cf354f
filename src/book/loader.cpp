#include "book/loader.h"

#include <algorithm>

#include "book/book_load.h"

namespace pagora {
namespace {

// Marks the load as running for as long as it lives.
class RunningLoad {
  public:
    explicit RunningLoad(ReaderState& state) : state_(state) { state_.loadRunning = true; }
    ~RunningLoad() { state_.loadRunning = false; }
    RunningLoad(const RunningLoad&) = delete;
    RunningLoad& operator=(const RunningLoad&) = delete;

  private:
    ReaderState& state_;
};

// The first progress texts: the header with the page count 0 and the notice.
void showLoadStarted(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    canvas.clear();
    canvas.drawText(6, 6, statusLine(state));
    canvas.drawText(20, 32, "小说加载中,请耐心等候...");
}

BookLoadSettings loadSettingsOf(ReaderState& state) {
    BookLoadSettings settings;
    // Lines are drawn from x = 20 and must end 20 pixels short of the edge.
    settings.wrapWidthPx = double(state.windowWidth) - 40.0;
    settings.font = state.wrapFormat;
    settings.measurer = &state.toolkit.measurer;
    settings.events = &state.toolkit.events;
    Canvas& canvas = state.toolkit.canvas;
    settings.onRead = [&canvas] { canvas.drawText(20, 52, "小说加载30%..."); };
    return settings;
}

// Puts a finished model into the state and sets the page count.
void installBook(ReaderState& state, LoadedBook&& book) {
    state.wrapBoxes = std::move(book.boxes);
    state.boxFirstLine = std::move(book.boxFirstLine);
    state.totalLines = book.totalLines;
    // A canvas lower than one line counts as one line per page.
    const int32_t linesPerPage = std::max<int32_t>(1, state.linesPerPage);
    state.pageCount = pageCountFor(double(state.totalLines) / double(linesPerPage));
}

}  // namespace

bool readBook(ReaderState& state) {
    if (state.loadRunning) return false;  // a nested request: the caller queues it
    RunningLoad running(state);
    // The path is taken once: events that run during the load cannot change
    // which book this load reads.
    const Text path = state.loadPath;
    resetBookModel(state);
    showLoadStarted(state);
    const int64_t t0 = state.toolkit.clock.uptimeMs();

    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(path);
    if (!file) return false;
    std::optional<LoadedBook> book = loadBook(*file, loadSettingsOf(state));
    file.reset();
    if (!book) return false;  // unreadable, or too large for the 32-bit counters
    state.bookIsUtf8 = book->isUtf8;
    state.toolkit.canvas.drawText(20, 72, "小说加载60%...");
    if (book->boxes.empty()) return false;

    installBook(state, std::move(*book));
    state.toolkit.window.setTitle(bookNameOf(path));
    state.currentPage = 1;
    state.currentBookPath = path;
    const double seconds = double(state.toolkit.clock.uptimeMs() - t0) / 1000.0;
    state.toolkit.canvas.drawText(20, 92, "小说加载完成...耗时" + realToText(seconds) + "s");
    state.panelMode = 0;
    return true;
}

void resetBookModel(ReaderState& state) {
    // The boxes are freed here (unless a reader elsewhere still holds one).
    std::vector<std::shared_ptr<const WrapBox>>().swap(state.wrapBoxes);
    std::vector<int32_t>().swap(state.boxFirstLine);
    state.pageCount = 0;
    state.totalLines = 0;
}

}  // namespace pagora
