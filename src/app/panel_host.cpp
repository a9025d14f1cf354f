#include "app/panel_host.h"

#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "view/build_chapter_index.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

// The panel's way to the reader: the state's records and the view's steps.
class ReaderPanelHost : public PanelHost {
  public:
    explicit ReaderPanelHost(ReaderState& state) : state_(state) {}

    Toolkit& toolkit() override { return state_.toolkit; }
    PanelMode panelMode() const override { return state_.panelMode; }
    std::vector<Text>& bookmarkLines() override { return state_.bookmarkLines; }
    const std::vector<Text>& chapterTitles() const override { return state_.chapterTitles; }
    const Text& currentBookPath() const override { return state_.currentBookPath; }
    int32_t pageCount() const override { return state_.pageCount; }
    int32_t linesPerPage() const override { return state_.linesPerPage; }
    const BookModel::Boxes& wrapBoxes() const override { return state_.book.boxes(); }

    void loadBookUnlessShown(const Text& path) override {
        state_.loadPath = path;
        if (path == state_.currentBookPath) return;
        cancelChapterIndex(state_);  // the previous book's index is of no use now
        readBook(state_);
    }
    bool drawPage(int32_t page) override { return pagora::drawPage(state_, page); }
    void buildChapterIndex() override { pagora::buildChapterIndex(state_); }
    void installMouseHook() override { pagora::installMouseHook(state_); }
    void recordAutomaticBookmark() override { saveBookmark(state_, true); }

  private:
    ReaderState& state_;
};

}  // namespace

void initSidePanel(ReaderState& state) {
    auto panel = std::make_shared<PanelList>();
    bindSidePanel(*panel, std::make_shared<ReaderPanelHost>(state));
    state.sidePanel = std::move(panel);
}

void addBookmarkFromMenu(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    if (!tk.files.isRegularFile(state.currentBookPath) || state.currentPage < 1) return;
    tk.window.setAlwaysOnTop(false);  // so that the question comes to the front
    const MessageAnswer answer = tk.dialogs.messageBox("是否设置此页为书签？", "",
                                                       MessageIcon::None, MessageButtons::OkCancel);
    if (answer == MessageAnswer::Ok) {
        const bool saved = saveBookmark(state, false) != BookmarkSave::NotSaved;
        if (state.sidePanel) {
            state.sidePanel->clearItems();
            fillBookmarkHistory(*state.sidePanel);
        }
        if (!saved) {  // a full disk, or a file that cannot be written
            state.notices.statusNote = kBookmarkNotSavedNote;
            redrawCurrentPage(state);
        }
    }
    tk.window.setAlwaysOnTop(true);
}

void showBookmarkHistory(ReaderState& state) {
    state.panelMode = PanelMode::BookmarkHistory;
    showSidePanel(state);
}

}  // namespace pagora
