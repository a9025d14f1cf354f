#include "app/startup.h"

#include "app/panel_host.h"
#include "app/reader_app.h"
#include "appearance/edge_hide.h"
#include "appearance/layering.h"
#include "appearance/on_screen.h"
#include "appearance/window_size.h"
#include "bookmarks/book_choices.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/find_history.h"
#include "lifecycle/tray.h"
#include "panel/side_panel.h"
#include "settings/mouse_hook.h"
#include "settings/profile.h"
#include "settings/settings_file.h"
#include "settings/settings_table.h"
#include "toolkit/form_layout.h"
#include "view/chapter_rule_menu.h"
#include "view/open_book.h"
#include "view/page_layout.h"
#include "view/read_book.h"
#include "view/title_page.h"

namespace pagora {
namespace {

// A temporary file older than this is no replacement under way.
constexpr int kStaleTemporarySeconds = 60;

// A size from the settings file: 0 or less keeps the form's size, and no
// window grows beyond the screen.
int usableSize(int32_t stored, int formSize, int screenSize) {
    if (stored <= 0) return formSize;
    if (screenSize > 0 && stored > screenSize) return screenSize;
    return stored;
}

void applyWindowSize(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    const Point size =
        startWindowSize(state, window.screenSize(), Point{window.width(), window.height()});
    window.setSize(size.x, size.y);
    if (state.frame.height != 0) layOutPanel(state, size.y);
}

// Settings or bookmarks that are there but cannot be read (another user's
// files, say): the reader runs on its defaults and says so once.
void sayWhatCannotBeRead(ReaderState& state) {
    const Files& files = state.toolkit.files;
    const auto unreadable = [&files](const Text& path) {
        return files.exists(path) && !files.openForReading(path);
    };
    Text message;
    if (unreadable(settingsFilePath(files))) message = kSettingsUnreadableMessage;
    if (unreadable(bookmarkFilePath(files)))
        message += (message.empty() ? "" : "\r\n") + Text(kBookmarksUnreadableMessage);
    if (message.empty()) return;
    state.toolkit.window.setAlwaysOnTop(false);
    state.toolkit.dialogs.messageBox(message, "", MessageIcon::Warning, MessageButtons::Ok);
    state.toolkit.window.setAlwaysOnTop(true);
}

// The canvas cleared, in the page's font and colour, as the title page leaves it.
void leaveCanvasAsTitlePageWould(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    canvas.clear();
    canvas.setTextColor(state.look.fontColor);
    canvas.setFont(state.look.font);
}

}  // namespace

// The place kept from an earlier start, whole on the screens there are now.
void applyWindowPlace(ReaderState& state) {
    if (!state.frame.keptLeft && !state.frame.keptTop) return;
    MainWindow& window = state.toolkit.window;
    const Point at =
        wholeOnScreens(Rect{state.frame.keptLeft.value_or(0), state.frame.keptTop.value_or(0),
                            window.width(), window.height()},
                       window.screenRects());
    window.move(at.x, at.y);
}

void readWindowAndFontSettings(ReaderState& state) {
    const Profile profile = loadSettings(state);
    readSettingsSection(profile, kWindowSection, state);
    readSettingsSection(profile, kWindowPlaceSection, state);
    readSettingsSection(profile, kFontSection, state);
    // Black text keys on blue 1, whatever the file's key; any other text is
    // kept off a key it would be drawn alike with.
    if (drawnColor(state.look.fontColor) == 0) state.look.backgroundColor = nextColor(0);
    keepTextVisible(state);
}

Point startWindowSize(const ReaderState& state, Point screen, Point current) {
    return {state.frame.width != 0 ? usableSize(state.frame.width, kFormRect.width, screen.x)
                                   : current.x,
            state.frame.height != 0 ? usableSize(state.frame.height, kFormRect.height, screen.y)
                                    : current.y};
}

void settleFontSizeAndLines(ReaderState& state, int canvasHeight) {
    // A size that cannot draw one line in the window (none at all, lines
    // over each other, or one taller than the page) counts as none: the
    // default size is used. The file keeps what it says.
    const bool statusStrip = keepsStatusStrip(state.frame.height);
    if (state.look.font.sizePt < 0 ||
        linesPerPageFor(canvasHeight, state.look.font.sizePt, kLineGapAtStart, statusStrip) < 1) {
        state.look.font.sizePt = kDefaultFontSize;
    }
    state.book.linesPerPage =
        linesPerPageFor(canvasHeight, state.look.font.sizePt, kLineGapAtStart, statusStrip);
}

void onMainWindowCreated(ReaderState& state, const std::optional<Text>& bookPath) {
    Toolkit& tk = state.toolkit;
    // What a reader killed while writing left beside its files.
    for (const Text& path : {settingsFilePath(tk.files), bookmarkFilePath(tk.files),
                             bookChoicesFilePath(tk.files), findHistoryPath(tk.files)})
        tk.files.removeStaleTemporaries(path, kStaleTemporarySeconds);
    if (const Text cache = tk.files.cacheDirectory(); !cache.empty())
        tk.files.removeStaleTemporaries(cache, kStaleTemporarySeconds);
    readWindowAndFontSettings(state);
    loadChapterRuleSettings(state);
    showChapterRuleMenu(state);
    applyMinimumWindowSize(state);
    applyWindowSize(state);
    applyWindowPlace(state);
    settleFontSizeAndLines(state, tk.canvas.height());
    state.look.fullyTransparent = false;
    state.look.windowAlpha = 255;
    applyBackground(state);
    if (bookPath)
        leaveCanvasAsTitlePageWould(state);  // the book's first page comes last
    else
        showTitlePageAtStart(state);
    // The window itself is the drop target of dropped files.
    showTrayIcon(tk.window);
    watchEdges(state);
    installMouseHook(state);
    if (!tk.files.exists(settingsFilePath(tk.files))) resetSettings(state);
    loadHotkeySettings(state);
    sayWhatCannotBeRead(state);
    state.frame.width = tk.window.width();
    state.look.transparentLook = true;
    state.autoTurn.active = false;
    state.input.lastBossToggleMs = tk.clock.uptimeMs();
    initSidePanel(state);
    loadBookmarkFile(*state.panel.list);
    state.panel.mode = PanelMode::BookmarkHistory;
    state.input.windowActive = false;
    // A book to open shows its first page on the window's first paint, with
    // every setting in place; the title page stands where it cannot.
    // A book kept at a later place shows the title page until it is loaded.
    if (bookPath && !(mayOpenAtStart(state, *bookPath, {}) && showBookStart(state, *bookPath))) {
        state.book.loadPath = *bookPath;
        drawTitlePage(state);
    }
}

void onMainWindowShown(ReaderState& state) {
    const Point at = state.toolkit.window.position();
    state.frame.shownLeft = at.x;
    state.frame.shownTop = at.y;
    keepTitlePage(state);
}

int startProgram(Platform& platform, const std::optional<Text>& bookPath) {
    ReaderState state(platform.toolkit());
    ReaderApp app(state, bookPath);
    platform.createMainWindow(app);
    return platform.runEventLoop();
}

}  // namespace pagora
