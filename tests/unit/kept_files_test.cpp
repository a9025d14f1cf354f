// The one way the reader keeps its small files: the mode of what it writes,
// why a write failed, bounded reads of its lists, what cannot be kept holding
// for the run and being said, and two readers sharing FindHistory.lst.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/reader_app.h"
#include "app/startup.h"
#include "bookmarks/book_choices.h"
#include "bookmarks/find_history.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "settings/settings_file.h"
#include "toolkit/file_names.h"
#include "toolkit/list_file.h"
#include "view/chapter_rule_menu.h"
#include "view/encoding_menu.h"
#include "view/find_text.h"
#include "view/open_book.h"
#include "view/read_book.h"

namespace pagora {
namespace {

using fake::FakeToolkit;
namespace fs = std::filesystem;

// Uses lstat rather than stat, so a symbolic link reports its own mode and type instead of its
// target's. A failed call records a test failure but still returns the zeroed mode, so the checks
// that follow fail without crashing.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Expected modes: an existing 0600 file stays 0600, while new, 0664 and link-named files all come
// out 0644. A group-writable file therefore loses group write. The link is replaced by a regular
// file, and its target keeps both its content and its 0666 mode.
TEST(KeptFiles, TheModeIsTheReadersOwnNeverALinksTarget) {
    FakeToolkit fake;
    fake.writeFile("target", "theirs");
    fs::permissions(fake.root / "target", fs::perms(0666));
    fs::create_symlink(fake.root / "target", fake.root / "linked");
    fake.writeFile("private", "x");
    fs::permissions(fake.root / "private", fs::perms(0600));
    fake.writeFile("shared", "x");
    fs::permissions(fake.root / "shared", fs::perms(0664));
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {
        {"new", 0644},
        {"private", 0600},  // the user closed it to others
        {"shared", 0644},
        {"linked", 0644},  // the link is replaced by a file of the reader's own
    };
    // All cases share one fake root. The checks on "target" after the loop show that writing
    // through the "linked" name never reached the file the link pointed at.
    for (const auto& c : cases) {
        ASSERT_TRUE(fake.files.replaceAll(fake.path(c.name), "mine")) << c.name;
        EXPECT_TRUE(S_ISREG(modeOf(fake.root / c.name))) << c.name;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so only permissions are compared.
        EXPECT_EQ(modeOf(fake.root / c.name) & 07777, c.mode) << c.name;
        EXPECT_EQ(fake.readFile(c.name), "mine") << c.name;
    }
    EXPECT_EQ(fake.readFile("target"), "theirs");
    EXPECT_EQ(modeOf(fake.root / "target") & 07777, 0666u);
}

// A directory standing where a file should be yields NotAFile. notKeptNote turns that fault and
// the name of the choice into the status text. A folder closed to writing yields Denied for both
// replaceAll and rewrite.
TEST(KeptFiles, AFailedWriteSaysWhy) {
    FakeToolkit fake;
    fs::create_directory(fake.root / "folder");
    EXPECT_FALSE(fake.files.rewrite(fake.path("folder"), [](const auto&) { return "x"; }));
    EXPECT_EQ(fake.files.lastFault(), FileFault::NotAFile);
    EXPECT_EQ(notKeptNote("选择", fake.files.lastFault()),
              "选择未能保存（同名的不是文件），本次仍然有效");
    // Root is not held back by directory permission bits. Under root the 0500 folder would accept
    // the write and the Denied expectations would fail.
    if (::getuid() == 0) return;  // permissions do not hold for root
    fs::create_directory(fake.root / "closed");
    // 0500 lets the owner list and enter the folder but not create "a" inside it.
    fs::permissions(fake.root / "closed", fs::perms(0500));
    EXPECT_FALSE(fake.files.replaceAll(fake.path("closed/a"), "x"));
    EXPECT_EQ(fake.files.lastFault(), FileFault::Denied);
    EXPECT_FALSE(fake.files.rewrite(fake.path("closed/a"), [](const auto&) { return "x"; }));
    EXPECT_EQ(fake.files.lastFault(), FileFault::Denied);
}

// The cases show how these bounds act: a line of up to 4 bytes is kept, with its CR not counted,
// and at most 3 lines are returned. A read stops after 20 bytes. Empty lines are dropped and never
// count as lines.
TEST(KeptFiles, WhatIsReadOfAListIsBounded) {
    const ListBounds bounds{4, 3, 20};
    using Lines = std::vector<Text>;
    const struct {
        const char* label;
        std::string bytes;
        Lines lines;
        bool skipped;
    } cases[] = {
        {"CR LF, LF and a last line without an end", "a\r\nbb\n\r\nccc", {"a", "bb", "ccc"}, false},
        {"a line of four bytes and its CR", "abcd\r\n", {"abcd"}, false},
        {"a longer line is skipped", "abcde\r\nok\r\n", {"ok"}, true},
        {"a long last line is skipped", "ok\nabcdef", {"ok"}, true},
        {"lines after the third", "a\nb\nc\nd\n", {"a", "b", "c"}, true},
        {"line ends after the third line are nothing", "a\nb\nc\n\r\n\n", {"a", "b", "c"}, false},
        {"a line cut by the byte bound is not one",
         "a\nb\n" + std::string(13, '\n') + "1234",
         {"a", "b"},
         true},
    };
    // Each case runs through listLinesOf on the raw bytes and through readListFile on a file
    // holding the same bytes. Both paths must return the same lines.
    for (const auto& c : cases) {
        bool skipped = false;
        EXPECT_EQ(listLinesOf(c.bytes, bounds, &skipped), c.lines) << c.label;
        EXPECT_EQ(skipped, c.skipped) << c.label;
        FakeToolkit fake;
        fake.writeFile("list", c.bytes);
        EXPECT_EQ(readListFile(fake.files, fake.path("list"), bounds), c.lines) << c.label;
    }

    // A huge file is read no further than its bounds.
    FakeToolkit fake;
    std::string huge;
    // Each line holds a key, a value and a book path separated by tabs, as the "/book7" lookup
    // returning "v" shows. The "/last" line sits after 30000 others, far past what the read takes
    // in.
    for (int i = 0; i < 30000; ++i) huge += "k\tv\t/book" + std::to_string(i) + "\r\n";
    huge += "encoding\tBig5\t/last\r\n";
    fake.writeFile("BookChoices.lst", huge);
    EXPECT_EQ(readBookChoice(fake.files, fake.path("BookChoices.lst"), "/book7", "k"), "v");
    EXPECT_EQ(readBookChoice(fake.files, fake.path("BookChoices.lst"), "/last", "encoding"), "")
        << "beyond the count read";
    // A missing file reads as an empty list, but a directory gives nullopt. A caller can therefore
    // tell "nothing kept yet" from "cannot be read".
    EXPECT_EQ(readListFile(fake.files, fake.path("missing"), bounds), Lines{});
    fs::create_directory(fake.root / "folder");
    EXPECT_EQ(readListFile(fake.files, fake.path("folder"), bounds), std::nullopt);
}

// Starts a reader and writes a two-chapter book. It then makes BookChoices.lst a directory before
// opening the book, so every per-book choice write fails with NotAFile while the book still opens.
class NotKept : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.writeFile("Pagora.ini", fake::kResetHotkeySection);
        onMainWindowCreated(state);
        std::string prose;
        for (int i = 0; i < 10; ++i) prose += "　　他走进屋里，看见桌上放着一封信。\r\n";
        fake.writeFile("book.txt", "第1章 开端\r\n" + prose + "第2章第二阶段\r\n" + prose);
        fs::create_directory(fake.root / "BookChoices.lst");  // nothing can be kept there
        openBook(state, fake.path("book.txt"));
        fake.events.drain();
    }
    void choose(MenuItem item) {
        app.onMenuItem(item);
        fake.events.drain();
    }
    // Returns the first drawn text containing "   [", or empty when none is drawn. An empty result
    // makes the find checks fail instead of crashing.
    Text statusLine() const {
        for (const auto& d : fake.canvas.draws())
            if (d.text.find("   [") != Text::npos) return d.text;
        return {};
    }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    // Declared after state because members are built in declaration order and app is built from
    // state.
    ReaderApp app{state, std::nullopt};
};

// Both choices still take effect and are named in the status line even though nothing is kept on
// disk.
TEST_F(NotKept, AChoiceThatCannotBeKeptHoldsForTheRunAndIsSaid) {
    ASSERT_EQ(state.chapters.titles.size(), 2u) << "自动 finds both";
    choose(MenuItem::ChapterRule1);
    EXPECT_EQ(state.chapters.titles.size(), 1u) << "the default rule applies";
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRule1));
    EXPECT_NE(statusLine().find("章节规则选择未能保存（同名的不是文件）"), Text::npos)
        << statusLine();

    choose(MenuItem::EncodingBig5);
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Big5) << "the book is read again";
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::EncodingBig5));
    EXPECT_NE(statusLine().find("编码选择未能保存"), Text::npos) << statusLine();

    // Reopening reads the book again. Big5 still in use shows the choice is held in memory for the
    // run, while the directory stays untouched.
    openBook(state, fake.path("book.txt"));
    fake.events.drain();
    EXPECT_EQ(state.book.model.encoding(), TextEncoding::Big5) << "for the rest of the run";
    EXPECT_TRUE(fs::is_directory(fake.root / "BookChoices.lst"));
}

TEST_F(NotKept, SettingsThatCannotBeKeptAreSaid) {
    // The faulty store shares the fake's root but fails every write. A reader built on it gets the
    // disk-full note and keeps font size 12 in memory.
    fake::FaultyFiles full(fake.root.string());
    full.writesFail = true;
    Toolkit toolkit = fake.withFiles(full);
    ReaderState other(toolkit);
    other.look.font.sizePt = 12;
    writeFontSettings(other);
    EXPECT_EQ(other.notices.statusNote, "设置未能保存（磁盘已满），本次仍然有效");
    EXPECT_EQ(other.look.font.sizePt, 12);
}

// Both readers write the same FindHistory.lst through the fake's store. The third search still
// keeps "moon", so each write merges what the file already holds rather than writing one reader's
// memory alone. state's own history then holds all three, newest first.
TEST_F(NotKept, TwoReadersKeepEachOthersSearches) {
    ReaderState second(fake.toolkit());
    second.book.model = state.book.model;
    startFind(state, "sun");
    startFind(second, "moon");
    startFind(state, "star");
    EXPECT_EQ(fake.readFile("FindHistory.lst"), "star\r\nmoon\r\nsun\r\n");
    EXPECT_EQ(state.find.history, (std::vector<Text>{"star", "moon", "sun"}));
    fake.events.drain();
}

TEST_F(NotKept, ANeedleLongerThanTheBoxTakesIsRefused) {
    // One character over kMostFindChars is refused before any search. The key stays empty and no
    // history file is created.
    fake.dialogs.inputAnswers.push_back(Text(kMostFindChars + 1, 'a'));
    findFromMenu(state);
    EXPECT_TRUE(state.find.key.empty()) << "nothing was looked for";
    EXPECT_FALSE(fs::exists(fake.root / "FindHistory.lst"));
    EXPECT_NE(statusLine().find("查找内容太长"), Text::npos) << statusLine();

    // The 5000-byte first line is skipped rather than filling a slot. The list still fills to
    // kFindHistoryLength and starts at "w0".
    std::string lines = std::string(5000, 'x') + "\r\n";  // too long for a search
    for (int i = 0; i < 20; ++i) lines += "w" + std::to_string(i) + "\r\n";
    fake.writeFile("FindHistory.lst", lines);
    EXPECT_EQ(readFindHistory(fake.files).size(), kFindHistoryLength);
    EXPECT_EQ(readFindHistory(fake.files).front(), "w0");
}

}  // namespace
}  // namespace pagora
