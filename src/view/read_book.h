#pragma once
// Reading the file at ReaderState::loadPath into the book model and the page
// count, with the progress shown on the canvas. UI thread only.
#include <optional>

#include "book/loader.h"
#include "book/text_encoding.h"
#include "state/reader_state.h"

namespace pagora {

// Loads state.book.loadPath. Synchronous, but the window stays responsive: the
// file is read in large reads on this thread, its chunks are cleaned, judged
// and wrapped on worker threads, and pending events run at least every 15 ms
// meanwhile. Progress texts are written on the canvas. On success: the book
// model is filled, the window title is the book's name, currentPage = 1,
// currentBookPath = loadPath, the panel lists the chapters, and true is
// returned. False when the file cannot be opened or read, holds no text once
// cleaned, or is too large for the memory or the 32-bit line and page
// counters; the model is then empty (pageCount 0) and
// currentPage and currentBookPath keep their values. While a load runs
// (state.book.loadRunning), a nested call returns false at once and changes
// nothing; queuing such requests is the caller's task.
// The book's encoding is the one the reader chose for it (kept in the
// choices file under kEncodingChoiceKey), or else judged from its bytes.
// `refusal`, when given, says why a load gave no book. With `showStart`, a
// book of more than one chunk shows its first page as soon as it is wrapped.
enum class BookRefusal {
    Unreadable,  // missing, no regular file, or a read failed
    Empty,       // no text once cleaned (an empty file, one of NUL bytes only)
    TooLarge,    // more than this machine's memory or the line counters hold
};
bool readBook(ReaderState& state, BookRefusal* refusal = nullptr, bool showStart = true);

// Draws the first page of the book at `path` from its first bytes, before
// the book is loaded (drawBookStart's look: "....." for the page count), and
// marks it shown (OpenBook::startShown) so that the load that follows writes
// no progress over it. False, with nothing drawn, when the file cannot be
// read or its start holds less than a page. Sets loadPath.
bool showBookStart(ReaderState& state, const Text& path);

// The encoding the reader chose for the book at `path`; none when it is
// judged (or the choices file cannot be read).
std::optional<TextEncoding> chosenEncodingOf(ReaderState& state, const Text& path);

// What the book at `path` is wrapped with: the encoding chosen for it, the
// page's width and font, and the widths known for that font.
BookLoadSettings wrapSettingsOf(ReaderState& state, const Text& path);

// Empties the book model: the wrap boxes are freed, pageCount is 0. currentPage and currentBookPath
// are kept.
void resetBookModel(OpenBook& book);

}  // namespace pagora
