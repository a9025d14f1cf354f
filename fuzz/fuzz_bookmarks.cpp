// Bookmark.lst, whatever it holds: start-up reads its lines, lists them in the
// history (every line once, in file order: a group per name line, a row per
// data line below it) and writes them back; recording a bookmark replaces the
// book's entry or appends one and changes no other line; the file written then
// reads back as the same lines.
#include <algorithm>
#include <memory>
#include <optional>

#include "app/startup.h"
#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "bookmarks/name_line.h"
#include "fake/fake_toolkit.h"
#include "fuzz_check.h"
#include "panel/side_panel.h"

namespace {

using namespace pagora;
using Lines = std::vector<Text>;

// The line numbers of the history's entries in the order they are listed.
std::vector<int32_t> listedLines(const PanelList& panel) {
    std::vector<int32_t> listed;
    for (const PanelItem& item : panel.items()) {
        listed.push_back(item.line);
        for (const PanelItem& child : item.children) listed.push_back(child.line);
    }
    return listed;
}

void checkHistory(const PanelList& panel, const Lines& lines) {
    std::vector<int32_t> expected(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) expected[i] = int32_t(i);
    FUZZ_CHECK(listedLines(panel) == expected);
    for (const PanelItem& item : panel.items()) {
        for (const PanelItem& child : item.children) FUZZ_CHECK(isDataLine(lines[child.line]));
        if (!item.children.empty()) FUZZ_CHECK(!isDataLine(lines[item.line]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t how = input.byte(), page = input.byte(), pages = input.byte();
    std::string file(input.rest());

    auto kit = std::make_unique<fake::FakeToolkit>();        // a fresh folder per input
    kit->writeFile("Pagora.ini", "[\xd7\xd6\xcc\xe5]\r\n");  // no first-start message
    kit->writeFile("book.txt", "text\r\n");
    const Text book = kit->path("book.txt");
    // Often the book has an entry already, at the start or after the input.
    if (how & 1) file = nameLineOf(book) + "\r\n...1%|:|A 1-1 0:0:0\r\n" + file;
    if (how & 2) file += "\r\n" + nameLineOf(book) + "\r\n";
    kit->writeFile("Bookmark.lst", file);

    ReaderState state(kit->toolkit());
    onMainWindowCreated(state);
    const Lines lines = bookmarkLinesOf(file).value_or(Lines{});
    FUZZ_CHECK(state.bookmarks.lines == lines);
    checkHistory(*state.panel.list, lines);
    FUZZ_CHECK(kit->readFile("Bookmark.lst") == (lines.empty() ? file : bookmarkFileBytes(lines)));

    state.book.currentBookPath = book;
    // With no page shown there is no place to record: the entry stays as it was.
    state.book.pageCount = pages;
    state.book.currentPage = std::min(page, pages);
    FUZZ_CHECK(recordBookmark(state, how & 4) == (pages > 0));
    if (pages == 0) {
        FUZZ_CHECK(state.bookmarks.lines == lines);
        return 0;
    }
    const Lines& after = state.bookmarks.lines;
    const Text nameLine = nameLineOf(book);
    const auto at = std::find(lines.begin(), lines.end(), nameLine);
    const size_t entry = size_t(at - lines.begin());
    FUZZ_CHECK(after.size() >= entry + 2 && after[entry] == nameLine &&
               isDataLine(after[entry + 1]));
    FUZZ_CHECK(std::equal(lines.begin(), at, after.begin()));
    // What stood after the entry's data line (or after its name line, when
    // no data line followed it) stands after it still.
    size_t rest = entry + 1;
    if (rest < lines.size() && isDataLine(lines[rest])) ++rest;
    if (at == lines.end()) rest = lines.size();
    FUZZ_CHECK(after.size() - (entry + 2) == lines.size() - rest);
    FUZZ_CHECK(std::equal(lines.begin() + std::ptrdiff_t(rest), lines.end(),
                          after.begin() + std::ptrdiff_t(entry + 2)));

    fillBookmarkHistory(*state.panel.list);
    checkHistory(*state.panel.list, after);
    const std::string written = kit->readFile("Bookmark.lst");
    FUZZ_CHECK(written == bookmarkFileBytes(after));
    FUZZ_CHECK(bookmarkLinesOf(written).value_or(Lines{}) == after);
    return 0;
}
