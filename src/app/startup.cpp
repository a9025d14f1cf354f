#include "app/startup.h"

#include <cmath>

#include "app/reader_app.h"
#include "app/title_page.h"
#include "app/tray.h"
#include "appearance/layering.h"
#include "bookmarks/bookmark_store.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

namespace pagora {
namespace {

constexpr int kFormWidth = 400;
constexpr int kFormHeight = 500;
constexpr int kPanelMargin = 50;  // the panel and its scroll bar leave this much of the height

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
    const int width = state.windowWidth != 0 ? usableSize(state.windowWidth, kFormWidth, screen.x)
                                             : window.width();
    const int height = state.windowHeight != 0
                           ? usableSize(state.windowHeight, kFormHeight, screen.y)
                           : window.height();
    window.setSize(width, height);
    if (state.windowHeight != 0) {
        const int panelHeight = std::max(1, height - kPanelMargin);
        window.setControlGeometry(Control::PanelBox, 6, 20, 200, panelHeight);
        window.setControlGeometry(Control::ScrollBar, 205, 20, 16, panelHeight);
    }
}

void readWindowAndFontSettings(ReaderState& state) {
    const Profile profile = Profile::load(state.toolkit.files, settingsFilePath(state));
    state.windowWidth = numberOf(profile.read(kWindowSection, kWindowWidthKey));
    state.windowHeight = numberOf(profile.read(kWindowSection, kWindowHeightKey));
    applyWindowSize(state);
    state.fontSize = numberOf(profile.read(kFontSection, kFontSizeKey));
    state.fontColor = Color(numberOf(profile.read(kFontSection, kFontColorKey)));
    state.fontName = profile.read(kFontSection, kFontNameKey);
    state.backgroundColor = Color(numberOf(profile.read(kFontSection, kBackgroundColorKey)));
    // Black text would vanish in a black colour key: key on blue 1 instead.
    if (state.fontColor == 0) state.backgroundColor = 0x010000;
}

}  // namespace

int32_t linesPerPageFor(int canvasHeight, int32_t windowHeight, int32_t fontSize) {
    const double lineHeight = double(fontSize) + 14;
    if (lineHeight <= 0) return 0;
    const double usable = windowHeight > 120 ? canvasHeight - 32.0 : double(canvasHeight);
    return truncateToInt32(std::floor(usable / lineHeight));
}

void watchEdges(ReaderState& state) {
    if (state.edgeWatchRunning) return;
    state.edgeWatchRunning = true;
    state.toolkit.timers.setPeriod(TimerId::EdgeHide, 100);
}

void onMainWindowCreated(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    readWindowAndFontSettings(state);
    state.fullyTransparent = false;
    state.windowAlpha = 255;
    applyBackground(state);
    drawTitlePage(state);
    state.linesPerPage = linesPerPageFor(tk.canvas.height(), state.windowHeight, state.fontSize);
    state.wrapFormat.sizePt = state.fontSize;
    state.wrapFormat.face = state.fontName;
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
    loadBookmarkFile(state);
    state.panelMode = 1;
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
