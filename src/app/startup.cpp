#include "app/startup.h"

#include "app/panel_host.h"
#include "app/reader_app.h"
#include "appearance/edge_hide.h"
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
    const int width = state.frame.width != 0
                          ? usableSize(state.frame.width, kFormRect.width, screen.x)
                          : window.width();
    const int height = state.frame.height != 0
                           ? usableSize(state.frame.height, kFormRect.height, screen.y)
                           : window.height();
    window.setSize(width, height);
    if (state.frame.height != 0) layOutPanel(state, height);
}

void readWindowAndFontSettings(ReaderState& state) {
    const Profile profile =
        Profile::load(state.toolkit.files, settingsFilePath(state.toolkit.files));
    readSettingsSection(profile, kWindowSection, state);
    readSettingsSection(profile, kFontSection, state);
    // Black text would vanish in a black colour key: key on blue 1 instead.
    if (state.look.fontColor == 0) state.look.backgroundColor = 0x010000;
}

}  // namespace

void onMainWindowCreated(ReaderState& state) {
    Toolkit& tk = state.toolkit;
    readWindowAndFontSettings(state);
    applyMinimumWindowSize(state);
    applyWindowSize(state);
    // A size that cannot draw one line in the window (none at all, lines
    // over each other, or one taller than the page) counts as none: the
    // default size is used. The file keeps what it says.
    if (state.look.font.sizePt < 0 ||
        linesPerPageFor(tk.canvas.height(), state.look.font.sizePt, kLineGapAtStart,
                        keepsStatusStrip(state.frame.height)) < 1) {
        state.look.font.sizePt = kDefaultFontSize;
    }
    state.look.fullyTransparent = false;
    state.look.windowAlpha = 255;
    applyBackground(state);
    drawTitlePage(state);
    state.book.linesPerPage =
        linesPerPageFor(tk.canvas.height(), state.look.font.sizePt, kLineGapAtStart,
                        keepsStatusStrip(state.frame.height));
    // The window itself is the drop target of dropped files.
    showTrayIcon(tk.window);
    watchEdges(state);
    installMouseHook(state);
    if (!tk.files.exists(settingsFilePath(tk.files))) resetSettings(state);
    loadHotkeySettings(state);
    state.frame.width = tk.window.width();
    state.look.transparentLook = true;
    state.autoTurn.active = false;
    state.input.lastBossToggleMs = tk.clock.uptimeMs();
    initSidePanel(state);
    loadBookmarkFile(*state.panel.list);
    state.panel.mode = PanelMode::BookmarkHistory;
    state.input.windowActive = false;
}

int startProgram(Platform& platform, const std::optional<Text>& bookPath) {
    ReaderState state(platform.toolkit());
    ReaderApp app(state, bookPath);
    platform.createMainWindow(app);
    return platform.runEventLoop();
}

}  // namespace pagora
