#include "view/encoding_menu.h"

#include <algorithm>

#include "bookmarks/book_choices.h"
#include "view/open_book.h"
#include "view/page_renderer.h"
#include "view/read_book.h"

namespace pagora {
namespace {

constexpr MenuItem kItems[] = {MenuItem::EncodingGbk,     MenuItem::EncodingGb18030,
                               MenuItem::EncodingBig5,    MenuItem::EncodingUtf8,
                               MenuItem::EncodingUtf16Le, MenuItem::EncodingUtf16Be};
static_assert(std::size(kItems) == std::size(kTextEncodings));

}  // namespace

MenuItem encodingMenuItem(std::optional<TextEncoding> encoding) {
    return encoding ? kItems[size_t(*encoding)] : MenuItem::EncodingAuto;
}

std::optional<TextEncoding> encodingOfMenuItem(MenuItem item) {
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (kItems[i] == item) return kTextEncodings[i];
    return std::nullopt;
}

bool isEncodingMenuItem(MenuItem item) {
    return item == MenuItem::EncodingAuto || encodingOfMenuItem(item).has_value();
}

void chooseEncoding(ReaderState& state, MenuItem item) {
    if (!isEncodingMenuItem(item)) return;
    // During a load the choice is for the book being read: it is read again
    // once that load ends.
    const bool loading = state.book.loadRunning;
    const Text book = loading ? state.book.loadPath : state.book.currentBookPath;
    if (book.empty() || (!loading && state.book.pageCount <= 0)) return;
    const std::optional<TextEncoding> encoding = encodingOfMenuItem(item);
    // A choice that cannot be kept holds for this run all the same.
    const FileFault fault =
        keepBookChoice(state.toolkit.files, state.unkeptChoices, book, kEncodingChoiceKey,
                       encoding ? Text(encodingName(*encoding)) : Text());
    if (fault != FileFault::None) state.notices.statusNote = notKeptNote("编码选择", fault);
    // The book is read again and shows the text that stood at the page's top.
    reloadBook(state);
    showEncodingChecks(state);
}

void showEncodingChecks(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    const bool open = state.book.pageCount > 0 && !state.book.currentBookPath.empty();
    const std::optional<TextEncoding> chosen =
        open ? chosenEncodingOf(state, state.book.currentBookPath) : std::nullopt;
    window.setMenuChecked(MenuItem::EncodingAuto, !chosen);
    for (TextEncoding e : kTextEncodings)
        window.setMenuChecked(encodingMenuItem(e), open && state.book.model.encoding() == e);
}

}  // namespace pagora
