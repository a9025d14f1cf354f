#pragma once
// What the side panel needs of the reader it lies over: the records it lists
// and the steps of opening a book and showing a page, which live above the
// panel. The application realises it over its state. UI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "book/book_model.h"
#include "state/reader_state.h"
#include "toolkit/text.h"
#include "toolkit/toolkit.h"

namespace pagora {

class PanelHost {
  public:
    virtual ~PanelHost() = default;
    virtual Toolkit& toolkit() = 0;
    virtual PanelMode panelMode() const = 0;
    // One line per line of Bookmark.lst (see bookmarks/bookmark_entry.h).
    virtual std::vector<Text>& bookmarkLines() = 0;
    virtual const std::vector<Text>& chapterTitles() const = 0;

    // The book on show: its path (empty before the first), pages, lines per
    // page and wrap boxes.
    virtual const Text& currentBookPath() const = 0;
    virtual int32_t pageCount() const = 0;
    virtual int32_t linesPerPage() const = 0;
    virtual const BookModel::Boxes& wrapBoxes() const = 0;

    // Makes `path` the book to show and loads it unless it is the one shown
    // already; a failed load is not reported.
    virtual void loadBookUnlessShown(const Text& path) = 0;
    // Shows page `page`; false, changing nothing, when it is out of range.
    virtual bool drawPage(int32_t page) = 0;
    // Indexes the chapters of the book to show; the list comes back later.
    virtual void buildChapterIndex() = 0;
    virtual void installMouseHook() = 0;
    // Records an automatic bookmark of the page shown and writes the file.
    virtual void recordAutomaticBookmark() = 0;
};

}  // namespace pagora
