#pragma once
// The steps of opening a book and showing a page, which live above the side
// panel: the application realises them. What the panel lists it reads from
// the reader's state itself. UI thread only.
#include <cstdint>

#include "toolkit/text.h"

namespace pagora {

class PanelHost {
  public:
    virtual ~PanelHost() = default;
    // Makes `path` the book to show and loads it unless it is the one shown
    // already; a failed load is not reported.
    virtual void loadBookUnlessShown(const Text& path) = 0;
    // Shows page `page`; false, changing nothing, when it is out of range.
    virtual bool drawPage(int32_t page) = 0;
    // Indexes the chapters of the book to show; the list comes back later.
    virtual void buildChapterIndex() = 0;
};

}  // namespace pagora
