#pragma once
// Where a book opens: the one request every way into a book makes.
#include <cstdint>

#include "book/text_places.h"

namespace pagora {

struct BookTarget {
    enum class Kind {
        Kept,      // the place kept for the book in Bookmark.lst (page 1 without one)
        Page,      // `page`
        Progress,  // `progress` percent into the book
        Place,     // the page that holds `place`
    };
    Kind kind = Kind::Kept;
    int32_t page = 1;
    double progress = 0;
    TextPlace place;
    // The book is read again even when it is the one shown (a new encoding,
    // page size or font); otherwise a target in the book shown is a jump.
    bool reload = false;

    static BookTarget atPage(int32_t page) { return {Kind::Page, page, 0, {}, false}; }
    static BookTarget atProgress(double percent) { return {Kind::Progress, 1, percent, {}, false}; }
    static BookTarget at(TextPlace place) { return {Kind::Place, 1, 0, place, false}; }
};

}  // namespace pagora
