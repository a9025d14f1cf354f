#pragma once
// Opening a book: from the open-file dialog, by a dropped file, or by a path
// given at start. UI thread only.
#include "state/reader_state.h"
#include "view/read_book.h"

namespace pagora {

inline constexpr char kLoadFailedMessage[] = "载入TXT失败！";
inline constexpr char kEmptyBookMessage[] = "载入TXT失败！文件中没有文字。";
inline constexpr char kBookTooLargeMessage[] = "载入TXT失败！文件太大，本机无法载入。";

// What follows the load of a book besides its first page.
enum class AfterLoad {
    IndexAndWatch,  // the chapter index and the mouse watch are renewed
    PageOnly,       // the short way in: the previous book's chapter list stays
};

// Loads `path` and brings the view up to date: page 1, then what `after`
// asks; the failure message and the title page when the book cannot be
// loaded. Asked for while a
// load runs (from an event handled during it), the request waits and runs
// once the running load has finished.
void openBook(ReaderState& state, const Text& path, AfterLoad after = AfterLoad::IndexAndWatch);

// Loads the open book (loadPath) again, for a new page size or font, and
// brings the view up to date as openBook does; a failure shows no message.
// Asked for during a load, it waits for that load as openBook does.
void reloadBook(ReaderState& state);

// The open-file dialog in the run directory; Cancel changes nothing.
void openBookFromDialog(ReaderState& state);
// The dialog's choice, or nothing on Cancel.
std::optional<Text> askForBookPath(ReaderState& state);

// A file dropped on the window, by its full path. Only a path ending in
// ".txt" (any letter case) is opened; any other gets the failure message.
void onFileDropped(ReaderState& state, const Text& path);

// The failure message box (error icon, title "Error"): "载入TXT失败！", for
// a book without text or one too large the same with the reason.
void showLoadFailure(ReaderState& state, BookRefusal refusal = BookRefusal::Unreadable);

}  // namespace pagora
