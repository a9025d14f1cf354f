#pragma once
// The one program-wide record of the reader. Every operation takes it; it
// holds the toolkit through which it reaches the platform. UI thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "book/book_model.h"
#include "state/hotkey_binding.h"
#include "toolkit/canvas.h"
#include "toolkit/color.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"

namespace pagora {

class ChapterIndexer;
class PanelList;

// What the side panel lists.
enum class PanelMode { Chapters, BookmarkHistory };

// What the reader has to tell the user in passing.
struct Notices {
    // Shown after the page header by the next page drawn, then dropped.
    Text statusNote;
};

// Every field of the reader's state with its initial value.
struct ReaderFields {
    // Settings read at start-up.
    int32_t fontSize = 0;  // points
    Color fontColor = 0;
    Text fontName;
    Color backgroundColor = 0;  // the colour key and page background
    int32_t windowAlpha = 255;  // 0..255
    int32_t windowWidth = 0;    // pixels
    int32_t windowHeight = 0;   // pixels, 0 when the file gives none
    FontSpec pageFont{"宋体", 9, false};
    FontSpec wrapFormat{"宋体", 9, false};  // the line breaker's font

    // The book model.
    Text loadPath;
    BookModel book;         // empty while no book is loaded
    int32_t pageCount = 0;  // 0 while no book is loaded
    Text currentBookPath;
    int32_t currentPage = 0;
    int32_t linesPerPage = 0;
    bool loadRunning = false;        // a load is under way; further ones wait
    std::vector<Text> pendingLoads;  // paths asked for during a load, in order

    PanelMode panelMode = PanelMode::Chapters;
    std::vector<Text> chapterTitles;
    // The chapter searches under way (book/chapter_index.h); destroying it stops
    // them and waits for their workers.
    std::shared_ptr<ChapterIndexer> chapterIndexer;
    std::vector<Text> bookmarkLines;
    // The side panel's list (panel/panel_list.h), made and bound to its
    // controls at start-up; none before.
    std::shared_ptr<PanelList> sidePanel;

    // Look and behaviour.
    bool transparentLook = false;
    bool fullyTransparent = false;
    bool autoTurnActive = false;
    int32_t autoTurnSeconds = 0;
    int64_t lastBossToggleMs = 0;
    Text activationState;
    bool edgeWatchRunning = false;  // the 100 ms edge timer runs
    bool shutDownStarted = false;   // shutDown has run (it runs once)
    Notices notices;

    // Hotkeys and the mouse watch.
    std::array<HotkeyBinding, kHotkeyActionCount> hotkeys{};
    bool hotkeysRegistered = false;
    bool globalHotkeys = true;
    int32_t bossMouseMessage = 0;
    int64_t mouseHookHandle = 0;  // the mouse watch held, 0 when none
};

// The state: its fields and the toolkit through which it reaches the platform.
struct ReaderState : ReaderFields {
    explicit ReaderState(Toolkit& toolkit) : toolkit(toolkit) {}
    ReaderState(const ReaderState&) = delete;
    ReaderState& operator=(const ReaderState&) = delete;

    Toolkit& toolkit;
};

// Gives every field its initial value (a new state already has them).
void initReaderState(ReaderState& state);
// Frees every text, list and record the state owns (the book model included).
void releaseReaderState(ReaderState& state);

}  // namespace pagora
