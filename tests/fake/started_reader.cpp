/*
 * Fixtures for tests of a started reader: the 热键 section text a reset writes, and a helper that
 * writes a book of numbered lines, opens it and drains the fake's events.
 */
#include "fake/started_reader.h"

#include <string>

#include "view/open_book.h"

namespace pagora::fake {

const char kResetHotkeySection[] =
    "[热键]\r\nRJ_鼠标中键=519\r\n"
    "字符键_Boss=192\r\n字符键_上一页=49\r\n字符键_下一页=50\r\n字符键_透明=51\r\n"
    "字符键_增加书签=52\r\n字符键_历史书签=53\r\n"
    "功能键_Boss=0\r\n功能键_上一页=4\r\n功能键_下一页=4\r\n功能键_透明=4\r\n"
    "功能键_增加书签=4\r\n功能键_历史书签=4\r\n";

int openBookOfPages(FakeToolkit& fake, ReaderState& state, int pages) {
    std::string text;
    // pages times linesPerPage lines, numbered from 1; zero or negative pages writes an empty
    // file.
    for (int i = 1; i <= pages * state.book.linesPerPage; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    fake.writeFile("book.txt", text);
    openBook(state, fake.path("book.txt"));
    fake.events.drain();
    return state.book.pageCount;
}

}  // namespace pagora::fake
