#pragma once
// The one road to a book: every way in (the open-file dialog, the command
// line, a drop, a hand-over, a bookmark or chapter row, a reload in another
// encoding, page size or font) asks openBook for a path and a target. UI
// thread only.
#include "state/book_target.h"
#include "state/reader_state.h"
#include "view/read_book.h"

namespace pagora {

inline constexpr char kLoadFailedMessage[] = "载入TXT失败！";
inline constexpr char kEmptyBookMessage[] = "载入TXT失败！文件中没有文字。";
inline constexpr char kBookTooLargeMessage[] = "载入TXT失败！文件太大，本机无法载入。";

// Shows `target` of the book at `path`. A target in the book shown is a jump
// unless it asks for a reload. Otherwise the book left records its place (as
// quitting does), the book is loaded and the target's page shown, and its
// chapters are indexed. A book that cannot be loaded is said so (unless the target is
// a reload) and leaves the book shown as it was. Asked for while a load runs,
// the request waits its turn; asked again for the same book, it replaces
// that book's waiting request.
void openBook(ReaderState& state, const Text& path, BookTarget target = {});

// Reads the book shown again (a new encoding, page size or font) and shows
// the page that holds the text that stood at the top of the page shown; a
// failure shows no message. During a load, the book being loaded is read
// again once that load is done.
void reloadBook(ReaderState& state);

// Whether the page `target` names may be the first of the book at `path`:
// its start is then shown while the rest loads.
bool mayOpenAtStart(ReaderState& state, const Text& path, const BookTarget& target);

// The place of the text at the top of the page shown; none without a book.
TextPlace placeOfPageShown(ReaderState& state);

// The open-file dialog, in the folder of the book read last (the home folder
// before the first); Cancel changes nothing.
void openBookFromDialog(ReaderState& state);
// The dialog's choice, or nothing on Cancel.
std::optional<Text> askForBookPath(ReaderState& state);

// A file dropped on the window, by its full path. Only a path ending in
// ".txt" (any letter case) is opened; any other gets the failure message.
void onFileDropped(ReaderState& state, const Text& path);

// The failure message box (error icon, title "Error"): "载入TXT失败！", for
// a book without text or one too large the same with the reason.
void showLoadFailure(ReaderState& state, BookRefusal refusal = BookRefusal::Unreadable);

// The page `progress` percent into a book of `pageCount` pages, rounded to
// the nearest page and kept within 1 .. pageCount (1 for an empty book).
int32_t pageAtProgress(double progress, int32_t pageCount);

// The status line's note on a book opened at its kept place, and on a place
// beyond the end of a book that has shrunk since.
Text continuedNote(int32_t page);
inline constexpr char kPlaceBeyondBookNote[] = "书签位置已超出全书，转到末页";

}  // namespace pagora
