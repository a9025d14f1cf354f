// Books whose file names hold anything the system allows: from the path the
// system gives, through each way of opening, to the page, the title and the
// bookmark's name line, and back to the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "bookmarks/name_line.h"
#include "fake/fake_toolkit.h"
#include "toolkit/file_names.h"
#include "view/open_book.h"

namespace pagora {
namespace {

std::string bytes(std::u8string_view utf8) {
    return std::string(utf8.begin(), utf8.end());
}

// Folders of 60 Korean syllables (180 bytes of UTF-8 each) down to a path of
// about 4,000 bytes.
std::string deepPath(size_t rootLength) {
    std::string folder;
    for (int i = 0; i < 60; ++i) folder += bytes(u8"가");
    std::string path;
    while (rootLength + path.size() + folder.size() + 1 < 3990) path += folder + "/";
    return path + bytes(u8"끝.txt");
}

using fake::FakeToolkit;

class BookNames : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.writeFile("Pagora.ini", "[字体]\r\n");
        onMainWindowCreated(state);
    }

    // Writes a book of three pages at `relative` (the system's bytes) below
    // the run directory; its full path as the system gives it.
    std::string writeBook(const std::string& relative) {
        const std::filesystem::path path = fake.root / std::filesystem::path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= 3 * state.book.linesPerPage; ++i) out << "line " << i << "\r\n";
        return path.string();
    }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
};

TEST_F(BookNames, EveryNameOpensShowsItselfAndComesBackFromItsNameLine) {
    struct Case {
        const char* label;
        std::string relative;
        std::u16string shown;
    } cases[] = {
        {"Chinese", bytes(u8"书/西游记.txt"), u"西游记"},
        {"Korean", bytes(u8"한국어.txt"), u"한국어"},
        {"emoji", bytes(u8"book😀.txt"), u"book😀"},
        {"0xE9, not UTF-8", "caf\xE9.txt", u"caf\uFFFD"},
        {"a lone 0x80", "\x80.txt", u"\uFFFD"},
        {"a folder named x.txt", "x.txt/inner.txt", u"inner"},
        {"|:| in a folder and in the name", "a|:|b/c|:|d.txt", u"c|:|d"},
        {"all dots", "..../....txt", u"..."},
        {"a path of about 4,000 bytes", deepPath(fake.root.string().size()), u"끝"},
    };
    enum class Way { Drop, Dialog, Path };
    for (const auto& c : cases) {
        const std::string system = writeBook(c.relative);
        const Text path = systemPathToText(system);
        for (Way way : {Way::Drop, Way::Dialog, Way::Path}) {
            const std::string label = std::string(c.label) + " by " +
                                      (way == Way::Drop     ? "drop"
                                       : way == Way::Dialog ? "dialog"
                                                            : "start or bookmark");
            state.book.currentBookPath.clear();
            fake.dialogs.messages.clear();
            if (way == Way::Drop) onFileDropped(state, path);
            if (way == Way::Dialog) {
                fake.dialogs.openAnswers.push_back(path);
                openBookFromDialog(state);
            }
            if (way == Way::Path) openBook(state, path);

            EXPECT_TRUE(fake.dialogs.messages.empty()) << label << ": no failure message";
            EXPECT_EQ(state.book.currentBookPath, path) << label;
            if (state.book.currentBookPath != path) continue;
            EXPECT_EQ(state.book.pageCount, 3) << label;
            EXPECT_EQ(textToUtf16(fake.window.title()), c.shown) << label;
            const auto& draws = fake.canvas.draws();
            EXPECT_EQ(draws.empty() ? u"" : textToUtf16(draws.front().text),
                      u"≡ " + c.shown + u"  00001/00003")
                << label << ": the status line";

            const Text nameLine = nameLineOf(state.book.currentBookPath);
            EXPECT_EQ(textToUtf16(shownNameOfNameLine(nameLine)), c.shown) << label;
            const Text readBack = bookPathOfNameLine(nameLine);
            EXPECT_EQ(textToSystemPath(readBack), system) << label;
            EXPECT_TRUE(fake.files.isRegularFile(readBack)) << label;
        }
    }
    fake.events.drain();  // the chapter index, found meanwhile
}

}  // namespace
}  // namespace pagora
