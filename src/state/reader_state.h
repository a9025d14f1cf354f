#pragma once
// The one program-wide record of the reader, made of named parts. Each part
// says which folder changes it; the others only read it. A function that
// needs one part takes that part. UI thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "book/book_model.h"
#include "book/chapter_rules.h"
#include "book/text_search.h"
#include "book/width_cache.h"
#include "state/book_target.h"
#include "state/desktop_shortcuts_state.h"
#include "state/hotkey_binding.h"
#include "toolkit/canvas.h"
#include "toolkit/color.h"
#include "toolkit/main_window.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"

namespace pagora {

class ChapterIndexer;
class FindRunner;
class PanelList;
class WorkerPool;

// What one load hands to the next: the character widths measured so far
// (kept between runs too) and the worker threads, made by the first load.
struct LoadHelpers {
    WidthCache widths;
    std::shared_ptr<WorkerPool> workers;
};

// The book shown or being loaded. Changed by view/.
struct OpenBook {
    Text loadPath;          // the book asked for last
    BookModel model;        // empty while no book is loaded
    int32_t pageCount = 0;  // 0 while no book is loaded
    Text currentBookPath;   // the book loaded last; empty before the first
    int32_t currentPage = 0;
    int32_t linesPerPage = 0;
    bool loadRunning = false;  // a load is under way; further ones wait
    // The canvas shows the first page of loadPath already (shown before the
    // window first appeared): its load writes no progress over it.
    bool startShown = false;
    // Books asked for during a load, in order, each with its target.
    struct Request {
        Text path;
        BookTarget target;
    };
    std::vector<Request> pendingLoads;
    TextLineCounts textLines;  // of `model`, counted at the first jump to a place
    // 系统设置's choice: a book opens at page 1, not where it was left.
    // Changed by settings/ and the settings window.
    bool startAtFirstPage = false;
};

// The open book's chapters for the side panel. Changed by view/.
struct ChapterList {
    std::vector<Text> titles;
    std::vector<TextPlace> places;  // where each title stands; none for noChaptersText
    // Why the titles are not those of the rule chosen for the book (it
    // failed; the default rule's are shown), for the panel; empty when they are.
    Text note;
    Text autoRule;  // the name of the rule 自动 picked for the book; empty when not 自动
    // The chapter rules, built-in and the user's, from Pagora.ini's 章节规则
    // (the built-in ones while it has none). Changed by settings/ and the
    // rules window.
    std::vector<ChapterRule> rules = builtInChapterRules();
    // The chapter searches under way (book/chapter_index.h); destroying it stops
    // them and waits for their workers.
    std::shared_ptr<ChapterIndexer> indexer;
};

// Finding text in the book (查找). Changed by view/ (the search) and panel/
// (which result is shown).
struct FindResults {
    // The last searches, newest first (kept between runs in
    // FindHistory.lst, read at the first search).
    std::vector<Text> history;
    bool historyRead = false;
    Text key;                   // what the last search looked for
    std::vector<FindHit> hits;  // its hits so far, in book order
    bool running = false;       // its worker has more to hand back
    int32_t shown = -1;         // the 0-based hit last jumped to, -1 for none
    // The search under way (book/find_runner.h); destroying it stops it.
    std::shared_ptr<FindRunner> runner;
};

// How the page looks. Read from Pagora.ini (settings/), changed by
// appearance/ and the settings window.
struct PageLook {
    // The page's face and size: the pages are drawn and the book's lines
    // broken in this one font.
    FontSpec font{"宋体", 9, false};
    Color fontColor = 0;
    Color chosenFontColor = 0;  // the see-through look's, kept while the opaque look shows
    Color backgroundColor = 0;  // the colour key and page background
    // The line breaker keeps closing marks off a line's start and opening
    // marks off its end.
    bool marksOffEdges = true;
    int32_t windowAlpha = 255;  // 0..255
    bool transparentLook = false;
    bool fullyTransparent = false;
};

// The title page of an empty start, kept in the cache directory at the end of
// the start and shown from there at the next one, before any font is loaded.
// Changed by view/.
struct KeptTitlePage {
    Text identity;          // what the title page shown at start was drawn from; empty: none
    bool fromFile = false;  // shown from the file and not drawn in this run yet
    uint64_t fileSum = 0;   // of the pixels shown from the file
};

// The main window's stored size and its edge watch. Changed by appearance/.
struct WindowFrame {
    int32_t width = 0;   // pixels
    int32_t height = 0;  // pixels, 0 when the file gives none
    // The place kept from an earlier start (screen pixels); none until the
    // window has once been moved.
    std::optional<int32_t> keptLeft, keptTop;
    // Where the window stood once first shown; a place other than this at
    // the end is kept.
    std::optional<int32_t> shownLeft, shownTop;
    bool edgeWatchRunning = false;  // the 100 ms edge timer runs
    // Shown by a key, the tray or another start at this place: no edge
    // hiding while it stands there until the cursor has been inside it.
    std::optional<Point> edgeHideHeldAt;
};

// The hotkeys and the desktop mouse watch. Changed by settings/ (registration)
// and hotkeys/ (what they do).
struct InputWatch {
    std::array<HotkeyBinding, kHotkeyActionCount> hotkeys{};
    bool hotkeysRegistered = false;
    bool globalHotkeys = true;
    std::optional<MouseButton> bossButton;  // its press shows or hides the reader
    int64_t mouseHookHandle = 0;            // the mouse watch held, 0 when none
    int64_t lastBossToggleMs = 0;
    bool windowActive = false;  // local hotkeys: the main window is active and holds them
};

// What the side panel lists.
enum class PanelMode { Chapters, BookmarkHistory, FindResults };

// The side panel. Changed by panel/.
struct SidePanel {
    PanelMode mode = PanelMode::Chapters;
    // The panel's list (panel/panel_list.h), made and bound to its controls at
    // start-up; none before.
    std::shared_ptr<PanelList> list;
};

// The lines of Bookmark.lst as the reader knows them. Changed by bookmarks/
// and panel/.
struct BookmarkLines {
    std::vector<Text> lines;
};

// Turning pages by the timer. Changed by view/.
struct AutoTurn {
    bool active = false;
    int32_t seconds = 0;
};

// The choices for books (BookChoices.lst) that could not be kept: they hold
// for this run. (book, key) -> value, empty for a choice forgotten. Changed
// by view/.
using UnkeptChoices = std::map<std::pair<Text, Text>, Text>;

// What the reader has to tell the user in passing.
struct Notices {
    // Shown after the page header by the next page drawn, then dropped.
    Text statusNote;
};

// Every part of the reader's state with its initial value.
struct ReaderFields {
    OpenBook book;
    LoadHelpers loads;
    ChapterList chapters;
    FindResults find;
    UnkeptChoices unkeptChoices;
    PageLook look;
    KeptTitlePage titlePage;
    WindowFrame frame;
    InputWatch input;
    SidePanel panel;
    BookmarkLines bookmarks;
    AutoTurn autoTurn;
    DesktopShortcutsState desktopShortcuts;  // the desktop's own bindings (Wayland)
    Notices notices;
    bool shutDownStarted = false;  // shutDown has run (it runs once)
};

// The state: its parts and the toolkit through which it reaches the platform.
struct ReaderState : ReaderFields {
    explicit ReaderState(Toolkit& toolkit) : toolkit(toolkit) {}
    ReaderState(const ReaderState&) = delete;
    ReaderState& operator=(const ReaderState&) = delete;

    Toolkit& toolkit;
};

}  // namespace pagora
