#include "panel/side_panel.h"

#include <algorithm>

#include "book/chapter_rules.h"
#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/name_line.h"
#include "panel/find_panel.h"

namespace pagora {
namespace {

void showControls(ReaderState& reader, bool visible) {
    reader.toolkit.window.setControlVisible(Control::PanelBox, visible);
    reader.toolkit.window.setControlVisible(Control::ScrollBar, visible);
}

}  // namespace

void bindSidePanel(PanelList& panel, ReaderState& reader, std::shared_ptr<PanelHost> host) {
    MainWindow& window = reader.toolkit.window;
    panel.setReader(reader, std::move(host));
    panel.bindControls(window.panelBox(), window.panelBar());
}

void showSidePanel(PanelList& panel) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    showControls(*reader, true);
    if (reader->panel.mode == PanelMode::BookmarkHistory) {
        // A missing or blank file leaves whatever the list held.
        loadBookmarkFile(panel);
    } else if (reader->panel.mode == PanelMode::FindResults) {
        fillFindList(panel);
    } else {
        fillChapterList(panel);
    }
}

void hideSidePanel(PanelList& panel) {
    if (ReaderState* reader = panel.reader()) showControls(*reader, false);
}

void showSidePanel(ReaderState& state) {
    if (state.panel.list) showSidePanel(*state.panel.list);
}

void hideSidePanel(ReaderState& state) {
    if (state.panel.list) hideSidePanel(*state.panel.list);
}

void fillBookmarkHistory(PanelList& panel) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    std::vector<Text>& lines = reader->bookmarks.lines;
    // The file written back with its lines normalised, and the list made from
    // what it holds now, other readers' entries included. A file that cannot
    // be read or written leaves the lines as they are.
    if (auto fresh = changeBookmarkFile(reader->toolkit.files, [](std::vector<Text>&) {}))
        lines = std::move(*fresh);
    panel.clearItems();
    RowPosition group;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Text& line = lines[n];
        if (!isDataLine(line)) {
            group = panel.addItem({}, true, shownNameOfNameLine(line), int32_t(n));
        } else {
            // Before the first name line a data line is a group of its own
            // and no parent of the data lines after it.
            panel.addItem(group, true, line.substr(std::string_view(kDataLineStart).size()),
                          int32_t(n));
        }
    }
    panel.drawTree();
}

void fillChapterList(PanelList& panel) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    panel.clearItems();
    // Volumes, when there are any, are rows with their chapters under them;
    // chapters before the first volume stand on their own.
    const std::vector<Text>& titles = reader->chapters.titles;
    const bool volumes =
        std::any_of(titles.begin(), titles.end(), [](const Text& t) { return isVolumeHeading(t); });
    // Why the list is not the chosen rule's stands above it.
    if (!reader->chapters.note.empty()) panel.addItem({}, true, reader->chapters.note);
    RowPosition volume;
    // Each row keeps the index of its chapter.
    for (size_t i = 0; i < titles.size(); ++i) {
        const Text& title = titles[i];
        if (volumes && isVolumeHeading(title))
            volume = panel.addItem({}, true, title, int32_t(i));
        else
            panel.addItem(volume, true, title, int32_t(i));
    }
    panel.refresh();
}

bool loadBookmarkFile(PanelList& panel) {
    ReaderState* reader = panel.reader();
    if (!reader) return false;
    std::optional<std::vector<Text>> lines = readBookmarkFile(reader->toolkit.files);
    if (!lines) return false;
    reader->bookmarks.lines = std::move(*lines);
    fillBookmarkHistory(panel);
    return true;
}

void onPanelMouseMove(PanelList& panel, int x, int y, int) {
    panel.hoverAt(x, y);
}

void onPanelDoubleClick(PanelList& panel, int) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    if (reader->panel.mode == PanelMode::BookmarkHistory) {
        panel.openBookmarkRow();
    } else if (reader->panel.mode == PanelMode::FindResults) {
        panel.openFindRow();
    } else {
        panel.openChapterRow();
    }
}

void onPanelRightPress(PanelList& panel, int) {
    ReaderState* reader = panel.reader();
    if (!reader) return;
    MainWindow& window = reader->toolkit.window;
    window.setAlwaysOnTop(false);  // the question must not hide behind the reader
    panel.deleteSelectedBookmark();
    fillBookmarkHistory(panel);
    window.setAlwaysOnTop(true);
}

void onPanelScroll(PanelList& panel) {
    panel.refresh();
}

}  // namespace pagora
