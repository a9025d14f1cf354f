#include "view/read_book.h"

#include <algorithm>

#include "book/chapter_search.h"
#include "book/freed_memory.h"
#include "book/loader.h"
#include "book/page_start.h"
#include "book/page_table.h"
#include "book/worker_pool.h"
#include "bookmarks/book_choices.h"
#include "view/find_text.h"
#include "view/page_layout.h"
#include "view/page_renderer.h"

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

// Books from this size on take long enough to load (some 20 ms and more on
// two cores) for their first page to be shown before the rest is wrapped.
constexpr int64_t kEarlyPageFromBytes = int64_t(8) << 20;

// Books from this size on load long enough (some 50 ms and more) for the
// first page's glyphs to be made while the workers load them.
constexpr int64_t kSpareTimeFromBytes = int64_t(16) << 20;

// The characters the first page of the book at `file` will likely show,
// from its first bytes: made ready a few at a time while the workers load the
// book (see Canvas::prepareText), so that drawing the page after the load
// costs little. A wrong guess costs only the time it takes.
class FirstPageGlyphs {
  public:
    FirstPageGlyphs(ReaderState& state, ReadableFile& file, std::optional<TextEncoding> encoding)
        : canvas_(state.toolkit.canvas), font_(state.look.font) {
        // Each character taken as wide as the font is high (a Chinese one).
        const double pxPerCharacter = std::max(1.0, state.look.font.sizePt * 4.0 / 3.0);
        const int perLine =
            std::max(1, int(double(state.frame.width - kWrapMargins) / pxPerCharacter));
        const int lines = std::max(1, state.book.linesPerPage);
        // Up to four bytes a character, and no more than a glance at the file.
        const int64_t bytes = std::min<int64_t>(int64_t(perLine) * lines * 4, int64_t(64) << 10);
        std::string start(size_t(bytes), '\0');
        const int64_t got = file.readAt(0, start.data(), bytes);
        start.resize(size_t(std::clamp<int64_t>(got, 0, bytes)));
        characters_ = firstPageCharacters(start, encoding, perLine, lines);
    }

    // Makes the next few characters ready; false once none are left.
    bool step() {
        constexpr int kCharactersAtOnce = 8;
        size_t end = done_;
        for (int n = 0; n < kCharactersAtOnce && end < characters_.size(); ++n)
            end += characterLength(characters_, end);
        if (end > done_) {
            // In the page's font, whatever the canvas writes the progress in.
            const FontSpec shown = canvas_.font();
            canvas_.setFont(font_);
            canvas_.prepareText(characters_.substr(done_, end - done_));
            canvas_.setFont(shown);
        }
        done_ = end;
        return done_ < characters_.size();
    }

  private:
    Canvas& canvas_;
    FontSpec font_;  // the page's
    Text characters_;
    size_t done_ = 0;
};

// `startShown` turns true once the first page stands where the progress texts
// would go: they are not drawn over it.
BookLoadSettings loadSettingsOf(ReaderState& state, const Text& path, ReadableFile& file,
                                bool& startShown) {
    BookLoadSettings settings;
    settings.encoding = chosenEncodingOf(state, path);
    settings.wrapWidthPx = double(state.frame.width) - kWrapMargins;
    settings.font = state.look.font;
    settings.measurer = &state.toolkit.measurer;
    settings.events = &state.toolkit.events;
    LoadHelpers& helpers = state.loads;
    settings.advances =
        helpers.widths.tableFor(settings.font, state.toolkit.measurer, state.toolkit.files);
    if (!helpers.workers) helpers.workers = std::make_shared<WorkerPool>();
    settings.pool = helpers.workers.get();
    Canvas& canvas = state.toolkit.canvas;
    settings.onRead = [&canvas, &startShown] {
        if (!startShown) canvas.drawText(kTextLeft, progressY(1), "小说加载30%...");
    };
    // A long load shows the first page as soon as it is wrapped; the page
    // count follows once the book is whole. In a short one the page would
    // only be drawn twice.
    if (file.size() >= kEarlyPageFromBytes) {
        settings.startLines = std::max(1, state.book.linesPerPage);
        settings.onStart = [&state, &startShown](const BookModel& start) {
            drawBookStart(state, start);
            startShown = true;
        };
    }
    // Only a load that lasts leaves the UI thread time to spare: in a short
    // one the glyphs would take a core from the workers and be made no
    // sooner than the page is drawn.
    if (file.size() >= kSpareTimeFromBytes) {
        auto glyphs = std::make_shared<FirstPageGlyphs>(state, file, settings.encoding);
        settings.whileWaiting = [glyphs, &startShown] { return !startShown && glyphs->step(); };
    }
    return settings;
}

// Puts a finished model into the state and sets the page count.
void installBook(ReaderState& state, BookModel&& book) {
    state.book.model = std::move(book);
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
    Files& files = state.toolkit.files;
    return encodingNamed(
        readBookChoice(files, bookChoicesFilePath(files), path, Text(kEncodingChoiceKey)));
}

bool readBook(ReaderState& state, BookRefusal* refusal) {
    BookRefusal ignored;
    BookRefusal& why = refusal ? *refusal : ignored;
    if (state.book.loadRunning) return false;  // a nested request: the caller queues it
    RunningLoad running(state);
    // The path is taken once: events that run during the load cannot change
    // which book this load reads.
    const Text path = state.book.loadPath;
    cancelFind(state);  // its hits are lines of the book that goes now
    resetBookModel(state.book);
    showLoadStarted(state);
    const int64_t t0 = state.toolkit.clock.uptimeMs();

    why = BookRefusal::Unreadable;
    std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(path);
    if (!file) return false;
    LoadFailure failure = LoadFailure::None;
    bool startShown = false;
    std::optional<BookModel> book =
        loadBook(*file, loadSettingsOf(state, path, *file, startShown), &failure);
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
