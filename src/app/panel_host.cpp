/*
 * Builds the side panel and binds it to the reader, through a host that forwards the panel's
 * openBook and drawPage requests to the view functions with the shared ReaderState.
 */
#include "app/panel_host.h"

#include "panel/panel_host.h"
#include "panel/side_panel.h"
#include "view/open_book.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

// The view's steps the panel takes.
class ReaderPanelHost : public PanelHost {
  public:
    explicit ReaderPanelHost(ReaderState& state) : state_(state) {}

    void openBook(const Text& path, BookTarget target) override {
        pagora::openBook(state_, path, target);
    }
    bool drawPage(int32_t page) override { return pagora::drawPage(state_, page); }

  private:
    ReaderState& state_;
};

}  // namespace

void initSidePanel(ReaderState& state) {
    auto panel = std::make_shared<PanelList>();
    bindSidePanel(*panel, state, std::make_shared<ReaderPanelHost>(state));
    // Stored only after binding, so state.panel.list stays null until bindSidePanel returns.
    state.panel.list = std::move(panel);
}

}  // namespace pagora
