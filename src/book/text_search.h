#pragma once
// Finding a text in a loaded book: every place where the words the user typed
// stand, in book order. Pure; any thread may search a model it holds.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "book/book_model.h"
#include "toolkit/text.h"

namespace pagora {

// One place the text was found.
struct FindHit {
    int32_t line = 0;  // the 1-based book-wide display line of the match's first byte
    Text chapter;      // the heading of the chapter it lies in; empty before the first
    Text context;      // the text around it in its line (one it runs across: a blank)
    bool operator==(const FindHit&) const = default;
};

// Calls `found` with every match of `key` (code page 936 bytes) in `book`, in
// book order, without overlaps, until `found` returns false or `stop` becomes
// true. A match begins on a character, never inside one; an ASCII letter of
// the key matches either case; between two characters of the key the text
// may break its line (a wrapped line, or a line break LF or CR LF, also where
// one box of the book ends and the next begins). Line breaks in the key are
// ignored; an empty key finds nothing. `chapterTitles` are the book's
// headings in book order (each taken as the first place it stands after the
// one before it); none gives every hit an empty chapter. False when `stop`
// ended the search.
bool findInBook(const BookModel& book, std::string_view key, const std::vector<Text>& chapterTitles,
                const std::function<bool(FindHit hit)>& found,
                const std::atomic<bool>* stop = nullptr);

// The page that shows 1-based display line `line` at `linesPerPage` lines a
// page; 0 when linesPerPage is below 1.
int32_t pageOfLine(int32_t line, int32_t linesPerPage);

}  // namespace pagora
