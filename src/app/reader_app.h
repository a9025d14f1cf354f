/*
 * Declares the platform event receiver that turns each callback into a call on the reader's state.
 * It keeps the book named at start pending until the window has been created and painted.
 */
#pragma once
#include <optional>

#include "state/reader_state.h"
#include "toolkit/events.h"

namespace pagora {

// Routes what the platform reports to the reader's handlers.
class ReaderApp : public ReaderEvents {
  public:
    // The state is held by reference and must outlive the app; bookPath_ is the book named at
    // start, if any.
    ReaderApp(ReaderState& state, std::optional<Text> bookPath)
        : state_(state), bookPath_(std::move(bookPath)) {}

    void onMainWindowCreated() override;
    void onMainWindowPainted() override;
    void onMainWindowShown() override;
    void onCanvasLeftPress(int x, int y) override;
    void onCanvasRightPress() override;
    void onMenuItem(MenuItem item) override;
    void onTimerTick(TimerId timer) override;
    void onFileDropped(const Text& path) override;
    void onTrayEvent(TrayClick click) override;
    void onStartedAgain() override;
    void onMainWindowWillBeDestroyed() override;
    void onDisplayLost() override;
    void onPanelMouseMove(int x, int y, int pressedObject) override;
    void onPanelDoubleClick(int objectId) override;
    void onPanelRightPress(int objectId) override;
    void onPanelScroll() override;
    void onMainWindowActivated() override;
    void onMainWindowDeactivated() override;
    void onHotkeyFeedback(int32_t id) override;
    void onDesktopMouse(const DesktopMouseEvent& event) override;
    void onMainWindowResized() override;
    void onDesktopShortcutsBound(const std::vector<BoundShortcut>& bound) override;
    void onDesktopShortcutActivated(const std::string& id) override;
    void onDesktopShortcutsLost(ShortcutsLoss why) override;

  private:
    // Posts the pending start book once both flags are set; called from the created, painted and
    // shown handlers.
    void openBookGivenAtStart();

    ReaderState& state_;
    // Emptied on first use after creation, so the book is posted at most once.
    std::optional<Text> bookPath_;
    bool created_ = false;  // onMainWindowCreated has returned
    bool painted_ = false;  // the window has been painted or shown
};

}  // namespace pagora
