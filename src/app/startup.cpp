#include "app/startup.h"

#include "app/panel_host.h"
#include "app/reader_app.h"
#include "appearance/layering.h"
#include "appearance/window_size.h"
#include "lifecycle/tray.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "toolkit/form_layout.h"
#include "view/page_layout.h"
#include "view/title_page.h"

namespace pagora {
namespace {

// A size from the settings file: 0 or less keeps the form's size, and no
// window grows beyond the screen.
int usableSize(int32_t stored, int formSize, int screenSize) {
    if (stored <= 0) return formSize;
    if (screenSize > 0 && stored > screenSize) return screenSize;
    return stored;
}

void applyWindowSize(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    const Point screen = window.screenSize();
    const int width = state.windowWidth != 0
                          ? usableSize(state.windowWidth, kFormRect.width, screen.x)
                          : window.width();
    const int height = state.windowHeight != 0
                           ? usableSize(state.windowHeight, kFormRect.height, screen.y)
                           : window.height();
    window.setSize(width, height);
    if (state.windowHeight != 0) layOutPanel(state, height);
}

void readWindowAndFontSettings(ReaderState& state) {
    const Profile profile = Profile::load(state.toolkit.files, settingsFilePath(state));
    readSettingsSection(profile, kWindowSection, state);
    readSettingsSection(profile, kFontSection, state);
    // Black text would vanish in a black colour key: key on blue 1 instead.
    if (state.fontColor == 0) state.backgroundColor = 0x010000;
    state.pageFont.sizePt = state.fontSize;
    state.pageFont.face = state.fontName;
    state.wrapFormat.sizePt = state.fontSize;
    state.wrapFormat.face = state.fontName;
}

}  // namespace

void watchEdges(ReaderState& state) {
    if (state.edgeWatchRunning) return;
    state.edgeWatchRunning = true;
    state.toolkit.timers.setPeriod(TimerId::EdgeHide, 100);
}

void onMainWindowCreated(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    readWindowAndFontSettings(state);
    applyMinimumWindowSize(state);
    applyWindowSize(state);
    // A size that cannot draw one line in the window (none at all, lines
    // over each other, or one taller than the page) counts as none: the
    // default size is used. The file keeps what it says.
    if (state.fontSize < 0 ||
        linesPerPageFor(tk.canvas.height(), state.windowHeight, state.fontSize) < 1) {
        state.fontSize = kDefaultFontSize;
        state.pageFont.sizePt = state.wrapFormat.sizePt = state.fontSize;
    }
    state.fullyTransparent = false;
    state.windowAlpha = 255;
    applyBackground(state);
    drawTitlePage(state);
    state.linesPerPage = linesPerPageFor(tk.canvas.height(), state.windowHeight, state.fontSize);
    // The window itself is the drop target of dropped files.
    showTrayIcon(state);
    watchEdges(state);
    installMouseHook(state);
    if (!tk.files.exists(settingsFilePath(state))) resetSettings(state);
    loadHotkeySettings(state);
    state.windowWidth = tk.window.width();
    state.transparentLook = true;
    state.autoTurnActive = false;
    state.lastBossToggleMs = tk.clock.uptimeMs();
    initSidePanel(state);
    loadBookmarkFile(*state.sidePanel);
    state.panelMode = PanelMode::BookmarkHistory;
    state.activationState = "未激活";
}

int startProgram(Platform& platform, const std::optional<Text>& bookPath) {
    ReaderState state(platform.toolkit());
    ReaderApp app(state, bookPath);
    platform.createMainWindow(app);
    const int code = platform.runEventLoop();
    releaseReaderState(state);
    return code;
}

}  // namespace pagora
