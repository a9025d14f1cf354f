#include "app/panel_host.h"

#include "panel/panel_host.h"
#include "panel/side_panel.h"
#include "view/build_chapter_index.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

// The view's steps the panel takes.
class ReaderPanelHost : public PanelHost {
  public:
    explicit ReaderPanelHost(ReaderState& state) : state_(state) {}

    void loadBookUnlessShown(const Text& path) override {
        state_.book.loadPath = path;
        if (path == state_.book.currentBookPath) return;
        cancelChapterIndex(state_);  // the previous book's index is of no use now
        readBook(state_);
    }
    bool drawPage(int32_t page) override { return pagora::drawPage(state_, page); }
    void buildChapterIndex() override { pagora::buildChapterIndex(state_); }

  private:
    ReaderState& state_;
};

}  // namespace

void initSidePanel(ReaderState& state) {
    auto panel = std::make_shared<PanelList>();
    bindSidePanel(*panel, state, std::make_shared<ReaderPanelHost>(state));
    state.panel.list = std::move(panel);
}

}  // namespace pagora
