#include "view/open_book.h"

#include <algorithm>
#include <cmath>

#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "bookmarks/name_line.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "view/build_chapter_index.h"
#include "view/chapter_rule_menu.h"
#include "view/encoding_menu.h"
#include "view/page_renderer.h"
#include "view/read_book.h"
#include "view/title_page.h"

namespace pagora {
namespace {

using Request = OpenBook::Request;

// A kept place this far into a book (in bytes of its file) is past any first
// page, whatever the page's size: the book's start is not shown ahead of it.
constexpr double kStartBytes = 64 << 10;

// The progress kept for the book at `path`, read afresh (another reader may
// have written it); the lines known when the file cannot be read.
std::optional<double> keptProgressOf(ReaderState& state, const Text& path) {
    const std::optional<std::vector<Text>> lines = readBookmarkFile(state.toolkit.files);
    return keptProgress(lines ? *lines : state.bookmarks.lines, nameLineOf(path));
}

// The page `target` names in the book loaded, and the note it leaves on the
// status line.
int32_t pageOfTarget(ReaderState& state, const Text& path, const BookTarget& target) {
    OpenBook& book = state.book;
    const int32_t last = std::max(book.pageCount, 1);
    const auto beyond = [&state, last] {
        state.notices.statusNote = kPlaceBeyondBookNote;
        return last;
    };
    switch (target.kind) {
        case BookTarget::Kind::Kept: {
            if (book.startAtFirstPage) return 1;
            const std::optional<double> progress = keptProgressOf(state, path);
            if (!progress) return 1;
            if (*progress > 100) return beyond();
            const int32_t page = pageAtProgress(*progress, book.pageCount);
            if (page > 1) state.notices.statusNote = continuedNote(page);
            return page;
        }
        case BookTarget::Kind::Page:
            if (target.page > book.pageCount) return beyond();
            return std::max(target.page, 1);
        case BookTarget::Kind::Progress:
            if (target.progress > 100) return beyond();
            return pageAtProgress(target.progress, book.pageCount);
        case BookTarget::Kind::Place: {
            if (target.place.line < 0 || book.linesPerPage < 1) return 1;
            const std::optional<int64_t> line =
                displayLineOf(book.model, target.place, book.textLines);
            if (!line) return beyond();
            return int32_t(std::min<int64_t>((*line - 1) / book.linesPerPage + 1, last));
        }
    }
    return 1;
}

}  // namespace

bool mayOpenAtStart(ReaderState& state, const Text& path, const BookTarget& target) {
    switch (target.kind) {
        case BookTarget::Kind::Kept: {
            if (state.book.startAtFirstPage) return true;
            const std::optional<double> progress = keptProgressOf(state, path);
            if (!progress) return true;
            const std::unique_ptr<ReadableFile> file = state.toolkit.files.openForReading(path);
            return file && *progress / 100.0 * double(file->size()) <= kStartBytes;
        }
        case BookTarget::Kind::Page:
            return target.page <= 1;
        case BookTarget::Kind::Progress:
        case BookTarget::Kind::Place:
            return false;
    }
    return false;
}

namespace {

void showTarget(ReaderState& state, const Text& path, const BookTarget& target) {
    drawPage(state, pageOfTarget(state, path, target));
    installMouseHook(state);
}

// Loads the book at `path` and shows `target`; false, with the title page
// drawn, when it cannot be loaded.
bool loadAndShow(ReaderState& state, const Text& path, const BookTarget& target,
                 BookRefusal& refusal) {
    cancelChapterIndex(state);  // the previous book's index is of no use now
    state.book.loadPath = path;
    if (!readBook(state, &refusal, mayOpenAtStart(state, path, target))) {
        // The load's progress texts, or a start shown early, give way to the
        // title page before the box says why: no book is shown behind it.
        drawTitlePage(state);
        return false;
    }
    drawPage(state, pageOfTarget(state, path, target));
    return true;
}

void openNow(ReaderState& state, const Request& request) {
    OpenBook& book = state.book;
    const bool hadBook = !book.model.empty() && !book.currentBookPath.empty();
    const bool reload = request.target.reload;
    if (hadBook && request.path == book.currentBookPath && !reload) {
        showTarget(state, request.path, request.target);  // a jump in the book shown
        return;
    }
    // A file that cannot be opened leaves the book shown as it is.
    if (!state.toolkit.files.openForReading(request.path)) {
        if (!reload) showLoadFailure(state);
        return;
    }
    const Text left = book.currentBookPath;
    const TextPlace leftAt = placeOfPageShown(state);
    // The book left keeps its place, as quitting keeps it.
    if (hadBook && left != request.path) saveBookmark(state, true);
    BookRefusal refusal = BookRefusal::Unreadable;
    const bool loaded = loadAndShow(state, request.path, request.target, refusal);
    if (!loaded && !reload) showLoadFailure(state, refusal);
    // A book that could not be loaded gives way to the one shown before, at
    // its place.
    BookRefusal ignored;
    if (!loaded && hadBook && left != request.path)
        loadAndShow(state, left, BookTarget::at(leftAt), ignored);
    showEncodingChecks(state);
    showChapterRuleMenu(state);
    // A file too large to load is not searched for chapters either: the
    // search would read it for hours.
    if (!book.model.empty() || refusal != BookRefusal::TooLarge) buildChapterIndex(state);
    installMouseHook(state);
}

// A book asked for during a load waits its turn; asked for again, the book's
// waiting request takes the new target.
void queueLoad(ReaderState& state, const Request& request) {
    std::vector<Request>& queue = state.book.pendingLoads;
    if (!queue.empty() && queue.back().path == request.path)
        queue.back() = request;
    else
        queue.push_back(request);
}

// The loads asked for while the last one ran, in order.
void runQueuedLoads(ReaderState& state) {
    while (!state.book.pendingLoads.empty() && !state.book.loadRunning) {
        const Request next = state.book.pendingLoads.front();
        state.book.pendingLoads.erase(state.book.pendingLoads.begin());
        openNow(state, next);
    }
}

bool endsWithTxt(const Text& path) {
    static constexpr std::string_view kExtension = ".txt";
    return path.size() >= kExtension.size() &&
           findTextIgnoreCase(std::string_view(path).substr(path.size() - kExtension.size()),
                              kExtension) == 1;
}

}  // namespace

int32_t pageAtProgress(double progress, int32_t pageCount) {
    const double page = std::round(progress / 100.0 * double(pageCount));
    if (!(page >= 1)) return 1;  // NaN too
    if (page >= double(pageCount)) return std::max(pageCount, 1);
    return int32_t(page);
}

Text continuedNote(int32_t page) {
    return "从第" + std::to_string(page) + "页继续";
}

void showLoadFailure(ReaderState& state, BookRefusal refusal) {
    const char* message = refusal == BookRefusal::Empty      ? kEmptyBookMessage
                          : refusal == BookRefusal::TooLarge ? kBookTooLargeMessage
                                                             : kLoadFailedMessage;
    state.toolkit.dialogs.messageBox(message, "Error", MessageIcon::Error, MessageButtons::Ok);
}

void openBook(ReaderState& state, const Text& path, BookTarget target) {
    const Request request{path, target};
    if (state.book.loadRunning) {
        queueLoad(state, request);
        return;
    }
    openNow(state, request);
    runQueuedLoads(state);
}

void reloadBook(ReaderState& state) {
    BookTarget target = BookTarget::at(placeOfPageShown(state));
    target.reload = true;
    if (state.book.loadRunning || state.book.currentBookPath.empty()) {
        // The book being loaded is read again once its load is done.
        target = BookTarget::atPage(1);
        target.reload = true;
        if (!state.book.loadPath.empty()) openBook(state, state.book.loadPath, target);
        return;
    }
    openBook(state, state.book.currentBookPath, target);
}

TextPlace placeOfPageShown(ReaderState& state) {
    const OpenBook& book = state.book;
    if (book.model.empty() || book.currentPage < 1 || book.linesPerPage < 1) return {};
    const int64_t line = (int64_t(book.currentPage) - 1) * book.linesPerPage + 1;
    return placeOfDisplayLine(book.model, line, state.book.textLines);
}

std::optional<Text> askForBookPath(ReaderState& state) {
    OpenFileRequest request;
    request.title = "请选择文件：";
    request.fileName = "*.txt";
    request.filter = "*.txt（Txt文件）";
    request.defaultExtension = "*.txt";
    const Text& last = state.book.currentBookPath;
    const size_t slash = last.rfind('/');
    request.directory = slash != Text::npos && slash > 0 ? last.substr(0, slash)
                                                         : state.toolkit.files.homeDirectory();
    return state.toolkit.dialogs.openFile(request);
}

void openBookFromDialog(ReaderState& state) {
    if (auto path = askForBookPath(state)) openBook(state, *path);
}

void onFileDropped(ReaderState& state, const Text& path) {
    hideSidePanel(state);
    if (!endsWithTxt(path)) {
        showLoadFailure(state);
        return;
    }
    openBook(state, path);
}

}  // namespace pagora
