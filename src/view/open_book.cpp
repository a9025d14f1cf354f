#include "view/open_book.h"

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

struct LoadRequest {
    Text path;
    AfterLoad after;
    bool reportFailure = true;  // a book that cannot be loaded is said so
};

void loadAndShow(ReaderState& state, const LoadRequest& request) {
    cancelChapterIndex(state);  // the previous book's index is of no use now
    state.book.loadPath = request.path;
    BookRefusal refusal = BookRefusal::Unreadable;
    const bool loaded = readBook(state, &refusal);
    if (!loaded) {
        // The load's progress texts, or a start shown early, give way to the
        // title page before the box says why: no book is shown behind it.
        drawTitlePage(state);
        if (request.reportFailure) showLoadFailure(state, refusal);
    }
    showEncodingChecks(state);
    showChapterRuleMenu(state);
    redrawCurrentPage(state);
    if (request.after == AfterLoad::PageOnly) return;
    // A file too large to load is not searched for chapters either: the
    // search would read it for hours.
    if (loaded || refusal != BookRefusal::TooLarge) buildChapterIndex(state);
    installMouseHook(state);
}

// A book asked for during a load; asked for twice in a row, it is read once.
void queueLoad(ReaderState& state, const Text& path) {
    std::vector<Text>& queue = state.book.pendingLoads;
    if (queue.empty() || queue.back() != path) queue.push_back(path);
}

// The loads asked for while the last one ran, in order, whichever way that
// one was started.
void runQueuedLoads(ReaderState& state) {
    while (!state.book.pendingLoads.empty() && !state.book.loadRunning) {
        const Text next = state.book.pendingLoads.front();
        state.book.pendingLoads.erase(state.book.pendingLoads.begin());
        loadAndShow(state, {next, AfterLoad::IndexAndWatch});
    }
}

bool endsWithTxt(const Text& path) {
    static constexpr std::string_view kExtension = ".txt";
    return path.size() >= kExtension.size() &&
           findTextIgnoreCase(std::string_view(path).substr(path.size() - kExtension.size()),
                              kExtension) == 1;
}

}  // namespace

void showLoadFailure(ReaderState& state, BookRefusal refusal) {
    const char* message = refusal == BookRefusal::Empty      ? kEmptyBookMessage
                          : refusal == BookRefusal::TooLarge ? kBookTooLargeMessage
                                                             : kLoadFailedMessage;
    state.toolkit.dialogs.messageBox(message, "Error", MessageIcon::Error, MessageButtons::Ok);
}

void openBook(ReaderState& state, const Text& path, AfterLoad after) {
    if (state.book.loadRunning) {
        // Waits its turn; it then opens the usual way.
        queueLoad(state, path);
        return;
    }
    loadAndShow(state, {path, after});
    runQueuedLoads(state);
}

void reloadBook(ReaderState& state) {
    if (state.book.loadRunning) {  // it runs once the running load is done
        queueLoad(state, state.book.loadPath);
        return;
    }
    loadAndShow(state, {state.book.loadPath, AfterLoad::IndexAndWatch, false});
    runQueuedLoads(state);
}

std::optional<Text> askForBookPath(ReaderState& state) {
    OpenFileRequest request;
    request.title = "请选择文件：";
    request.fileName = "*.txt";
    request.filter = "*.txt（Txt文件）";
    request.defaultExtension = "*.txt";
    request.directory = state.toolkit.files.runDirectory();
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
