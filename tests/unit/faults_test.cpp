// The reader when things go wrong around it: another reader writing the same
// bookmark file, a full disk, files it may not read, leftovers of a crash,
// books that are nothing or too much, colours that hide the text, hotkeys
// set twice by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/reader_app.h"
#include "app/startup.h"
#include "appearance/transparency.h"
#include "bookmarks/bookmark_entry.h"
#include "bookmarks/bookmark_file.h"
#include "bookmarks/bookmark_store.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "lifecycle/shutdown.h"
#include "panel/bookmark_commands.h"
#include "settings/settings_file.h"
#include "settings_window/settings_window.h"
#include "view/open_book.h"
#include "view/read_book.h"

namespace pagora {
namespace {

using fake::FakeToolkit;
using fake::FaultyFiles;

constexpr int32_t kAlt = kModifierAlt;

// A reader of its own with `book` shown at `page` of `pages`, its history as
// Bookmark.lst held when it started.
struct Reader {
    // The history is read only here, so two Readers built before either one saves hold the same
    // snapshot. A failed read (an empty optional) gives an empty history instead of stopping
    // construction.
    Reader(Toolkit& toolkit, const Text& book, int32_t page, int32_t pages) : state(toolkit) {
        state.bookmarks.lines = readBookmarkFile(toolkit.files).value_or(std::vector<Text>{});
        state.book.currentBookPath = book;
        state.book.currentPage = page;
        state.book.pageCount = pages;
    }
    // Built on the toolkit passed in, so Readers made from one FakeToolkit read and write the same
    // files.
    ReaderState state;
};

// Each reader merges its entry into the bookmark file as it stands now, so neither overwrites the
// other's. The file starts with book c's two lines. The second reader saves b at page 3 of 4,
// giving a data line that begins "...75%|:|M ". The first reader then shuts down at page 1 of 4,
// giving "...25%|:|A ". The result is six lines: the c, b and a pairs in that order, each a name
// line followed by a data line.
TEST(Faults, TwoReadersKeepEachOthersBookmarks) {
    FakeToolkit fake;
    fake.writeFile("a.txt", "x");
    fake.writeFile("b.txt", "x");
    fake.writeFile("c.txt", "x");
    fake.writeFile("Bookmark.lst", "c|:|" + fake.path("c.txt") + "\r\n...50%|:|M 1-1 0:0:0\r\n");
    Reader first(fake.toolkit(), fake.path("a.txt"), 1, 4);
    Reader second(fake.toolkit(), fake.path("b.txt"), 3, 4);

    EXPECT_EQ(saveBookmark(second.state, false), BookmarkSave::Saved);
    shutDown(first.state);  // holds the history as it was before the other's bookmark
    const std::vector<Text> lines = readBookmarkFile(fake.files).value();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "c|:|" + fake.path("c.txt"));
    EXPECT_EQ(lines[2], "b|:|" + fake.path("b.txt"));
    EXPECT_EQ(lines[3].substr(0, 11), "...75%|:|M ");
    EXPECT_EQ(lines[4], "a|:|" + fake.path("a.txt"));
    EXPECT_EQ(lines[5].substr(0, 11), "...25%|:|A ");
    EXPECT_EQ(first.state.bookmarks.lines, lines) << "the history follows the file";

    // A deletion in one reader's panel takes only that entry from the file.
    const std::vector<Text> before = second.state.bookmarks.lines;
    ASSERT_TRUE(changeBookmarkFile(fake.files, [&](std::vector<Text>& edited) {
        EXPECT_TRUE(removeBookmark(edited, lines[0], lines[1]));
    }));
    EXPECT_EQ(readBookmarkFile(fake.files).value(),
              std::vector<Text>(lines.begin() + 2, lines.end()));
}

// removeBookmark takes a data line only from under the given name line. It drops that name line
// once its book has no data lines left, and it returns whether anything was removed.
TEST(Faults, RemovingABookmarkByItsLines) {
    const std::vector<Text> lines = {"...0%|:|A 1-1 0:0:0", "a|:|/a.txt", "...1%|:|M 1-1 0:0:0",
                                     "...2%|:|M 1-1 0:0:0", "b|:|/b.txt", "...1%|:|M 1-1 0:0:0"};
    // lines[2] and lines[5] are the same text under a's and b's names, which shows that a data
    // line is matched by where it sits under a name, not by its text alone.
    const struct {
        const char* label;
        // std::nullopt stands for data lines that come before any name line, as lines[0] does.
        std::optional<Text> nameLine;
        Text dataLine;
        std::vector<size_t> kept;  // indexes into `lines`
    } cases[] = {
        {"one of two bookmarks of a book", lines[1], lines[3], {0, 1, 2, 4, 5}},
        {"the last bookmark of a book takes its name line", lines[4], lines[5], {0, 1, 2, 3}},
        {"the same data line under another book stays", lines[1], lines[2], {0, 1, 3, 4, 5}},
        {"a data line above every name line", std::nullopt, lines[0], {1, 2, 3, 4, 5}},
        {"a line that is not there", lines[4], lines[3], {0, 1, 2, 3, 4, 5}},
    };
    // Each case edits its own copy of `lines`, so no case sees another's removals.
    for (const auto& c : cases) {
        std::vector<Text> edited = lines;
        // The expected return is true exactly when a case keeps fewer lines. The last case removes
        // nothing because lines[3] sits under a's name, not b's.
        EXPECT_EQ(removeBookmark(edited, c.nameLine, c.dataLine), c.kept.size() < lines.size())
            << c.label;
        std::vector<Text> expected;
        for (size_t k : c.kept) expected.push_back(lines[k]);
        EXPECT_EQ(edited, expected) << c.label;
    }
}

// A full disk: a manual bookmark says so on the status line, the one at exit
// on standard error, and the file keeps its bytes.
TEST(Faults, AFullDiskIsSaidAndTheFileKept) {
    FakeToolkit fake;
    // FaultyFiles works in the fake's root folder, and the toolkit from withFiles sends the
    // reader's file access through it.
    FaultyFiles files(fake.root.string());
    Toolkit toolkit = fake.withFiles(files);
    ReaderState state(toolkit);
    onMainWindowCreated(state);
    // A positive page count shows that the book opened.
    ASSERT_GT(fake::openBookOfPages(fake, state, 4), 0);
    const std::string bytes = "old|:|/old.txt\r\n...1%|:|M 1-1 0:0:0\r\n";
    // The bytes are written before writesFail is set, so the file holds them when the failing
    // saves begin.
    fake.writeFile("Bookmark.lst", bytes);
    files.writesFail = true;

    // The Ok answer is queued for the confirmation box that the add-bookmark command raises before
    // it saves.
    fake.dialogs.messageAnswers.push_back(MessageAnswer::Ok);
    addBookmarkFromMenu(state);
    // The failure shows only as drawn text, so every draw call on the canvas is searched for the
    // marker.
    const auto& draws = fake.canvas.draws();
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const fake::DrawCall& draw) {
        return draw.text.find("[书签保存失败]") != Text::npos;
    })) << "the status line names the failure";
    // The failed write leaves the earlier bytes whole, neither emptied nor half written.
    EXPECT_EQ(fake.readFile("Bookmark.lst"), bytes);

    // Standard error is captured only around shutDown, where the failure of the exit bookmark is
    // reported.
    testing::internal::CaptureStderr();
    shutDown(state);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be saved"), std::string::npos) << said;
    EXPECT_EQ(fake.readFile("Bookmark.lst"), bytes);
}

// Settings and bookmarks of another user: the reader runs on the defaults,
// its hotkeys work, it says so once and writes nothing over them.
TEST(Faults, UnreadableFilesGiveDefaultsAndOneWord) {
    // Each case lists the files made unreadable and the messages that must all appear in the
    // single box.
    const struct {
        const char* label;
        std::vector<const char*> unreadable;
        std::vector<const char*> said;
    } cases[] = {
        {"settings", {"Pagora.ini"}, {kSettingsUnreadableMessage}},
        {"bookmarks", {"Bookmark.lst"}, {kBookmarksUnreadableMessage}},
        {"both",
         {"Pagora.ini", "Bookmark.lst"},
         {kSettingsUnreadableMessage, kBookmarksUnreadableMessage}},
    };
    // The Boss entry changes from 192 to 65, so hotkeys[0].keyCode shows whether the settings were
    // read: 65 comes from the file, 192 from the defaults.
    std::string settings = fake::kResetHotkeySection;
    settings.replace(settings.find("字符键_Boss=192"), 15, "字符键_Boss=65");
    for (const auto& c : cases) {
        FakeToolkit fake;
        FaultyFiles files(fake.root.string());
        Toolkit toolkit = fake.withFiles(files);
        fake.writeFile("Pagora.ini", settings);
        fake.writeFile("Bookmark.lst", "a|:|/a.txt\r\n...1%|:|M 1-1 0:0:0\r\n");
        // Only reads of the listed paths fail. The files keep their bytes, and the end of each
        // case checks that they are untouched.
        for (const char* name : c.unreadable) files.unreadable.insert(fake.path(name));
        ReaderState state(toolkit);
        // The app receives the fake's key presses, so the press below goes through the real
        // dispatch.
        ReaderApp app(state, std::nullopt);
        fake.keys.receiver = &app;
        onMainWindowCreated(state);

        // There is exactly one box even when both files fail. In the "both" case that one text
        // carries both messages.
        ASSERT_EQ(fake.dialogs.messages.size(), 1u) << c.label;
        for (const char* text : c.said)
            EXPECT_NE(fake.dialogs.messages[0].text.find(text), Text::npos) << c.label;
        const bool settingsRead = files.unreadable.count(fake.path("Pagora.ini")) == 0;
        // Every action holds its combination whichever file failed, because defaults stand in for
        // unread settings.
        EXPECT_EQ(fake.keys.heldCount(), size_t(kHotkeyActionCount)) << c.label;
        EXPECT_EQ(state.input.hotkeys[0].keyCode, settingsRead ? 65 : 192) << c.label;
        EXPECT_TRUE(fake.keys.press(kAlt, 50)) << c.label << ": the next-page key works";
        // shutDown must write neither file. The expected contents are the bytes written before
        // start, so saving defaults over the settings, or an empty history over the bookmarks,
        // would fail the case.
        shutDown(state);
        EXPECT_EQ(fake.readFile("Pagora.ini"), settings) << c.label;
        EXPECT_EQ(fake.readFile("Bookmark.lst"), "a|:|/a.txt\r\n...1%|:|M 1-1 0:0:0\r\n")
            << c.label;
    }
}

// Start-up removes old temporaries with a ".tmp-" suffix: those named after the reader's own
// files, and any temporary in its cache folder. A temporary only five seconds old stays, and so
// does one beside a file that is not the reader's.
TEST(Faults, StaleTemporariesGoAtStart) {
    FakeToolkit fake;
    // Sets the file's modification time that many seconds back, so age is judged from the file's
    // time and not from when the test wrote it.
    const auto aged = [&](const char* name, int seconds) {
        fake.writeFile(name, "half a file");
        std::filesystem::last_write_time(
            fake.root / name,
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
    };
    // The cache folder must exist before files can be written into it.
    std::filesystem::create_directory(fake.root / "cache");
    const struct {
        const char* name;
        int ageSeconds;
        bool removed;
    } cases[] = {
        {"Bookmark.lst.tmp-Ab12Cd", 600, true},
        {"Pagora.ini.tmp-xY34zW", 600, true},
        {"BookChoices.lst.tmp-Qq11Rr", 600, true},
        {"FindHistory.lst.tmp-Qq11Rr", 600, true},
        {"cache/widths-any-face.bin.tmp-Zz00Yy", 600, true},  // the cache is the reader's alone
        {"cache/title-page.bin", 600, false},
        {"Bookmark.lst.tmp-young1", 5, false},
        {"notes.txt.tmp-Ab12Cd", 600, false},  // beside a portable copy: not the reader's
    };
    // Every file is in place before the ReaderState is built and started.
    for (const auto& c : cases) aged(c.name, c.ageSeconds);
    ReaderState state(fake.toolkit());
    onMainWindowCreated(state);
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(fake.root / c.name), !c.removed) << c.name;
}

// A file of more bytes than any machine's memory; every byte reads as 0.
class HugeFile : public ReadableFile {
  public:
    // 2^62 bytes is beyond any memory, yet still fits a signed 64-bit size.
    int64_t size() const override { return int64_t(1) << 62; }
    // Every read succeeds in full with zero bytes whatever the offset, so the load never meets an
    // end before the stated size.
    int64_t readAt(int64_t, char* out, int64_t count) override {
        std::fill(out, out + count, '\0');
        return count;
    }
};

// Only paths ending in huge.txt get the endless file; every other path is read from disk under the
// same root.
class HugeFiles : public PosixFiles {
  public:
    using PosixFiles::PosixFiles;
    std::unique_ptr<ReadableFile> openForReading(const Text& path) const override {
        if (path.ends_with("huge.txt")) return std::make_unique<HugeFile>();
        return PosixFiles::openForReading(path);
    }
};

// Books that are nothing, or too much: each says why, and the title page
// comes back instead of the load's progress.
TEST(Faults, BooksThatAreNothingOrTooMuchSaySo) {
    FakeToolkit fake;
    HugeFiles files(fake.root.string());
    Toolkit toolkit = fake.withFiles(files);
    ReaderState state(toolkit);
    onMainWindowCreated(state);
    fake.writeFile("empty.txt", "");
    fake.writeFile("zeros.txt", std::string(1024, '\0'));
    // The length 8 is given because the literal starts with a NUL, where the char-pointer
    // constructor would stop and leave an empty string. missing.txt is never written, so opening
    // it fails.
    fake.writeFile("breaks.txt", std::string("\0\r\n\x1A\r\n\r\n", 8));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"empty.txt", kEmptyBookMessage},    {"zeros.txt", kEmptyBookMessage},
        {"breaks.txt", kEmptyBookMessage},   {"huge.txt", kBookTooLargeMessage},
        {"missing.txt", kLoadFailedMessage},
    };
    // What stands behind the box while it is up.
    bool titleBehindBox = false;
    // Runs while the message box is up, so it records what the canvas shows behind the box at that
    // moment: the title present and the loading text gone.
    fake.dialogs.duringModal = [&] {
        titleBehindBox =
            fake.canvas.find("Pagora 小说阅读器") && !fake.canvas.find("小说加载中,请耐心等候...");
    };
    for (const auto& c : cases) {
        // Both are reset so that one case's box cannot satisfy the next case.
        fake.dialogs.messages.clear();
        titleBehindBox = false;
        openBook(state, fake.path(c.name));
        EXPECT_TRUE(titleBehindBox) << c.name << ": no page behind the box";
        ASSERT_EQ(fake.dialogs.messages.size(), 1u) << c.name;
        EXPECT_EQ(fake.dialogs.messages[0].text, c.message) << c.name;
        // A failed load leaves no pages counted.
        EXPECT_EQ(state.book.pageCount, 0) << c.name;
        EXPECT_NE(fake.canvas.find("Pagora 小说阅读器"), nullptr) << c.name << ": the title page";
        EXPECT_EQ(fake.canvas.find("小说加载中,请耐心等候..."), nullptr) << c.name;
    }
}

// The page keeps its text visible whatever colours Pagora.ini gives: they
// are compared as drawn (24 bits).
TEST(Faults, TextNeverTakesThePageColour) {
    // Colours arrive as signed decimal text, and only their low 24 bits are drawn. When those bits
    // match, the top drawn byte of the page colour moves by one: 0x00 becomes 0x01 and 0xFF
    // becomes 0xFE. So 0 gives 0x010000, and 2147483647 (0x7FFFFFFF) draws as 0xFFFFFF and gives
    // 0xFEFFFF. Likewise 16711680 (0xFF0000) and 33488896 (0x1FF0000) both draw as 0xFF0000, so
    // the key becomes 0xFE0000.
    const struct {
        const char* label;
        const char* text;
        const char* page;
        Color key;
    } cases[] = {
        {"black on black", "0", "0", 0x010000},
        {"black with a high byte", "-16777216", "0", 0x010000},  // 0xFF000000
        {"-1 on -1", "-1", "-1", 0xFEFFFF},
        {"saturated alike", "2147483647", "2147483647", 0xFEFFFF},
        {"alike but for the high byte", "16711680", "33488896", 0xFE0000},  // blue
        {"different colours stay", "255", "0", 0},
    };
    for (const auto& c : cases) {
        FakeToolkit fake;
        fake.writeFile("Pagora.ini",
                       Text("[字体]\r\n字体颜色=") + c.text + "\r\n自定义底色=" + c.page + "\r\n");
        ReaderState state(fake.toolkit());
        onMainWindowCreated(state);
        // The stored background is the adjusted key, not the value from the file.
        EXPECT_EQ(state.look.backgroundColor, c.key) << c.label;
        EXPECT_NE(drawnColor(state.look.fontColor), drawnColor(state.look.backgroundColor))
            << c.label;
    }
    // The see-through look comes back with its colour, black over a black
    // key too.
    FakeToolkit fake;
    // Colour 0 for both forces the 0x010000 key. Toggling transparency on and off must bring that
    // key back, not the file's 0, and leave the text black.
    fake.writeFile("Pagora.ini", "[字体]\r\n字体颜色=0\r\n自定义底色=0\r\n");
    ReaderState state(fake.toolkit());
    onMainWindowCreated(state);
    toggleTransparency(state);
    toggleTransparency(state);
    EXPECT_EQ(state.look.fontColor, 0u);
    EXPECT_EQ(fake.canvas.backgroundColor(), 0x010000u);
}

// Hotkeys set alike by hand: the first action keeps the combination, later
// ones get none and show red, and the Boss key is never taken away.
TEST(Faults, DuplicateHotkeysGoToTheFirstAction) {
    // Every action gets mask 4, which hotkeyText names Alt, with key 50. Boss is the first action,
    // so it keeps the combination and the five others are silent.
    const std::string allAlike =
        "[热键]\r\n字符键_Boss=50\r\n字符键_上一页=50\r\n字符键_下一页=50\r\n字符键_透明=50\r\n"
        "字符键_增加书签=50\r\n字符键_历史书签=50\r\n功能键_Boss=4\r\n功能键_上一页=4\r\n"
        "功能键_下一页=4\r\n功能键_透明=4\r\n功能键_增加书签=4\r\n功能键_历史书签=4\r\n";
    std::string nextTwice = fake::kResetHotkeySection;
    // The transparency key changes from 51 to 50, matching next page. Next page comes earlier in
    // action order and so keeps the combination.
    nextTwice.replace(nextTwice.find("字符键_透明=51"), 14, "字符键_透明=50");
    // Window-only hotkeys, with Boss and next page on one combination. Next page is the duplicate,
    // though in this mode it is released on deactivation while Boss stays held.
    const std::string localBossIsNext =
        "[热键]\r\n全局热键=假\r\n字符键_Boss=50\r\n功能键_Boss=4\r\n字符键_下一页=50\r\n"
        "功能键_下一页=4\r\n";
    const struct {
        const char* label;
        std::string settings;
        std::vector<HotkeyAction> silent;  // the duplicates
    } cases[] = {
        {"all six alike",
         allAlike,
         {HotkeyAction::PreviousPage, HotkeyAction::NextPage, HotkeyAction::Transparency,
          HotkeyAction::AddBookmark, HotkeyAction::BookmarkHistory}},
        {"next page twice", nextTwice, {HotkeyAction::Transparency}},
        {"window-only, Boss as next page", localBossIsNext, {HotkeyAction::NextPage}},
    };
    for (const auto& c : cases) {
        FakeToolkit fake;
        fake.writeFile("Pagora.ini", c.settings);
        ReaderState state(fake.toolkit());
        ReaderApp app(state, std::nullopt);
        fake.keys.receiver = &app;
        onMainWindowCreated(state);
        // Two rounds of activation and deactivation register the hotkeys again. The duplicates
        // must stay silent each time, and the test ends deactivated.
        app.onMainWindowActivated();
        app.onMainWindowDeactivated();  // another program is active now
        app.onMainWindowActivated();
        app.onMainWindowDeactivated();
        const auto silent = [&c](HotkeyAction action) {
            return std::count(c.silent.begin(), c.silent.end(), action) > 0;
        };
        for (size_t i = 0; i < kHotkeyActionCount; ++i) {
            const HotkeyBinding& binding = state.input.hotkeys[i];
            // A key code of 0 means the action has no key, so it also gets no id.
            if (silent(HotkeyAction(i)) || binding.keyCode == 0)
                EXPECT_EQ(binding.hotkeyId, 0) << c.label << ": action " << i;
            else
                EXPECT_NE(binding.hotkeyId, 0) << c.label << ": action " << i;
        }
        const int32_t bossKey = state.input.hotkeys[0].keyCode,
                      bossMods = state.input.hotkeys[0].modifiers;
        ASSERT_TRUE(fake.window.isVisible()) << c.label;
        // Boss was registered first and holds the shared combination, so pressing it hides the
        // reader even while deactivated.
        EXPECT_TRUE(fake.keys.press(bossMods, bossKey)) << c.label << ": the Boss key is held";
        EXPECT_FALSE(fake.window.isVisible()) << c.label << ": and hides the reader";

        // The empty form script leaves the settings window as it opened, so the colours checked
        // are the ones it starts with.
        fake.dialogs.formScript = [](fake::FakeForm&, FormEvents&) {};
        openSettingsWindow(state);
        for (size_t i = 0; i < kHotkeyActionCount; ++i) {
            const auto action = HotkeyAction(i);
            // Exactly the duplicates show their edit box in kTakenTextColor.
            const bool red =
                fake.dialogs.lastForm->at(editBoxOf(action)).textColor == kTakenTextColor;
            EXPECT_EQ(red, silent(action)) << c.label << ": action " << i;
        }
    }
}

}  // namespace
}  // namespace pagora
