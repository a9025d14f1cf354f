#pragma once
// The steps of opening a book and showing a page, which live above the side
// panel: the application realises them. What the panel lists it reads from
// the reader's state itself. UI thread only.
#include <cstdint>

#include "state/book_target.h"
#include "toolkit/text.h"

namespace pagora {

class PanelHost {
  public:
    virtual ~PanelHost() = default;
    // Shows `target` of the book at `path` (view/open_book.h): a jump in the
    // book shown, or the book loaded after the one shown keeps its place.
    virtual void openBook(const Text& path, BookTarget target) = 0;
    // Shows page `page`; false, changing nothing, when it is out of range.
    virtual bool drawPage(int32_t page) = 0;
};

}  // namespace pagora
