#include "view/read_book.h"

#include <algorithm>
#include <utility>

#include "book/book_start.h"
#include "book/chunking.h"
#include "book/freed_memory.h"
#include "book/loader.h"
#include "book/page_table.h"
#include "book/worker_pool.h"
#include "bookmarks/book_choices.h"
#include "view/find_text.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"
#include "view/title_page.h"

namespace pagora {
namespace {

// Marks the load as running for as long as it lives.
class RunningLoad {
  public:
    explicit RunningLoad(ReaderState& state) : state_(state) { state_.book.loadRunning = true; }
    ~RunningLoad() { state_.book.loadRunning = false; }
    RunningLoad(const RunningLoad&) = delete;
    RunningLoad& operator=(const RunningLoad&) = delete;

  private:
    ReaderState& state_;
};

// The progress texts stand one under the other from the first text line.
constexpr int progressY(int row) {
    return kTextTop + 20 * row;
}

// The first progress texts: the header with the page count 0 and the notice.
void showLoadStarted(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    canvas.clear();
    canvas.drawText(kStatusLeft, kStatusTop, statusLine(state.book));
    canvas.drawText(kTextLeft, progressY(0), "小说加载中,请耐心等候...");
}

// Books of more than one chunk show their first page before the rest is
// wrapped: it is wrapped from the first bytes read at once, and its glyphs
// are made while the workers wrap the rest.
constexpr int64_t kEarlyPageFromBytes = kChunkBytes + 1;

}  // namespace

BookLoadSettings wrapSettingsOf(ReaderState& state, const Text& path) {
    BookLoadSettings settings;
    settings.encoding = chosenEncodingOf(state, path);
    settings.wrapWidthPx = double(state.frame.width) - kWrapMargins;
    settings.font = state.look.font;
    settings.marksOffEdges = state.look.marksOffEdges;
    settings.measurer = &state.toolkit.measurer;
    settings.advances =
        state.loads.widths.tableFor(settings.font, state.toolkit.measurer, state.toolkit.files);
    return settings;
}

namespace {

// `startShown` turns true once the first page stands where the progress texts
// would go: they are not drawn over it.
BookLoadSettings loadSettingsOf(ReaderState& state, const Text& path, ReadableFile& file,
                                bool& startShown, bool showStart) {
    BookLoadSettings settings = wrapSettingsOf(state, path);
    settings.events = &state.toolkit.events;
    LoadHelpers& helpers = state.loads;
    if (!helpers.workers) helpers.workers = std::make_shared<WorkerPool>();
    settings.pool = helpers.workers.get();
    Canvas& canvas = state.toolkit.canvas;
    settings.onRead = [&canvas, &startShown] {
        if (!startShown) canvas.drawText(kTextLeft, progressY(1), "小说加载30%...");
    };
    // The first page as soon as it is wrapped; the page count follows once
    // the book is whole. A book of one chunk is whole about as soon.
    if (showStart && file.size() >= kEarlyPageFromBytes && !startShown) {
        settings.startLines = std::max(1, state.book.linesPerPage);
        settings.onStart = [&state, &startShown](const BookModel& start) {
            drawBookStart(state, start);
            startShown = true;
        };
    }
    return settings;
}

// Puts a finished model into the state and sets the page count.
void installBook(ReaderState& state, BookModel&& book) {
    state.book.model = std::move(book);
    state.book.textLines = {};
    // A canvas lower than one line counts as one line per page.
    const int32_t linesPerPage = std::max<int32_t>(1, state.book.linesPerPage);
    state.book.pageCount =
        pageCountFor(double(state.book.model.totalLines()) / double(linesPerPage));
}

// Whether any text is left of the book once cleaned: a file of NUL bytes
// only (all zeros, or a sparse file never written) leaves boxes without text.
bool holdsText(const BookModel& book) {
    return std::any_of(book.boxes().begin(), book.boxes().end(),
                       [](const auto& box) { return !box->text().empty(); });
}

}  // namespace

std::optional<TextEncoding> chosenEncodingOf(ReaderState& state, const Text& path) {
    return encodingNamed(
        bookChoiceOf(state.toolkit.files, state.unkeptChoices, path, kEncodingChoiceKey));
}

bool showBookStart(ReaderState& state, const Text& path) {
    state.book.loadPath = path;
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(path);
    if (!file) return false;
    BookLoadSettings settings = wrapSettingsOf(state, path);
    settings.startLines = std::max(1, state.book.linesPerPage);
    const std::optional<BookModel> start = readBookStart(*file, settings);
    if (!start) return false;
    drawBookStart(state, *start);
    state.book.startShown = true;
    return true;
}

bool readBook(ReaderState& state, BookRefusal* refusal, bool showStart) {
    BookRefusal ignored;
    BookRefusal& why = refusal ? *refusal : ignored;
    if (state.book.loadRunning) return false;  // a nested request: the caller queues it
    RunningLoad running(state);
    forgetTitlePage(state);  // the page shown now is the load's
    // The path is taken once: events that run during the load cannot change
    // which book this load reads.
    const Text path = state.book.loadPath;
    cancelFind(state);  // its hits are lines of the book that goes now
    resetBookModel(state.book);
    // Shown before the load (showBookStart): it stands in for the progress.
    bool startShown = std::exchange(state.book.startShown, false);
    if (!startShown) showLoadStarted(state);
    const int64_t t0 = state.toolkit.clock.uptimeMs();

    why = BookRefusal::Unreadable;
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(path);
    if (!file) return false;
    LoadFailure failure = LoadFailure::None;
    std::optional<BookModel> book =
        loadBook(*file, loadSettingsOf(state, path, *file, startShown, showStart), &failure);
    file.reset();
    // The widths it measured are written once the page is up.
    state.toolkit.events.post([&state] { state.loads.widths.keep(state.toolkit.files); });
    returnFreedMemory();  // what the loader's workers used on the way
    if (!book) {
        if (failure == LoadFailure::TooLarge) why = BookRefusal::TooLarge;
        return false;
    }
    if (!startShown) state.toolkit.canvas.drawText(kTextLeft, progressY(2), "小说加载60%...");
    if (!holdsText(*book)) {
        why = BookRefusal::Empty;
        return false;
    }

    installBook(state, std::move(*book));
    if (state.book.model.encodingGuessed() && state.notices.statusNote.empty())
        state.notices.statusNote =
            "按" + Text(encodingName(state.book.model.encoding())) + "猜测读入，可用文字编码改选";
    state.toolkit.window.setTitle(bookNameOf(path));
    state.book.currentPage = 1;
    state.book.currentBookPath = path;
    const double seconds = double(state.toolkit.clock.uptimeMs() - t0) / 1000.0;
    if (!startShown)
        state.toolkit.canvas.drawText(kTextLeft, progressY(3),
                                      "小说加载完成...耗时" + realToText(seconds) + "s");
    state.panel.mode = PanelMode::Chapters;
    return true;
}

void resetBookModel(OpenBook& book) {
    // The boxes are freed here (unless a reader elsewhere still holds one).
    book.model = BookModel();
    book.pageCount = 0;
    returnFreedMemory();
}

}  // namespace pagora
