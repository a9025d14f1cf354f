/*
 * Checks the reader's start-up path against a fake toolkit: a missing, broken or read-only
 * settings file, a book named at start, the title page, settings reset, and the window place kept
 * across runs. Each test gives a fresh ReaderState the fake's toolkit and calls
 * onMainWindowCreated, sometimes followed by onMainWindowShown, shutDown or ReaderApp's event
 * handlers. It then inspects what the fake recorded: dialog messages, canvas draws, timers, window
 * geometry and the bytes of Pagora.ini. A later start is simulated by copying one fake's file into
 * a new fake.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "fake/fake_toolkit.h"
#include "lifecycle/shutdown.h"
#include "settings/settings_file.h"
#include "toolkit/codepage.h"
#include "view/read_book.h"
#include "view/title_page.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

// The exact text of the single message shown when creation finds no settings file; it is compared
// byte for byte.
constexpr char kResetMessage[] = "已重置所有设置和热键，字体窗口大小重启后生效!";

TEST(Startup, FirstStartWritesDefaultsAndShowsTheResetMessageOnce) {
    FakeToolkit fake;
    ReaderState state(fake.toolkit());
    // The fake holds no Pagora.ini, so creation takes the first-start path: it writes a default
    // file, shows one message and applies defaults to state.
    onMainWindowCreated(state);

    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, kResetMessage);
    // The window is set not-on-top and then on-top, in that order, and the history records each
    // call.
    EXPECT_EQ(fake.window.onTopHistory, (std::vector<bool>{false, true}));
    // Font and window values are written empty, so they come from built-in defaults; the hotkey
    // section holds a key code and a modifier line for each action, and every line ends in CR LF.
    EXPECT_EQ(fake.readFile("Pagora.ini"),
              "[字体]\r\n字体大小=\r\n字体颜色=\r\n字体名称=\r\n"
              "[窗口]\r\n窗口宽度=\r\n窗口高度=\r\n"
              "[热键]\r\nRJ_鼠标中键=519\r\n"
              "字符键_Boss=192\r\n字符键_上一页=49\r\n字符键_下一页=50\r\n字符键_透明=51\r\n"
              "字符键_增加书签=52\r\n字符键_历史书签=53\r\n"
              "功能键_Boss=0\r\n功能键_上一页=4\r\n功能键_下一页=4\r\n功能键_透明=4\r\n"
              "功能键_增加书签=4\r\n功能键_历史书签=4\r\n");

    // With empty values in the file, these built-in defaults stay in state; the background colour
    // also serves as the layered window's colour key, so both read the same value.
    EXPECT_EQ(state.look.font.sizePt, 10);
    EXPECT_EQ(state.look.font.face, "宋体");
    EXPECT_EQ(state.look.backgroundColor, 0x010000u);
    EXPECT_EQ(fake.window.layerKey, 0x010000u);
    EXPECT_EQ(fake.window.layerAlpha, 255);
    EXPECT_EQ(state.book.linesPerPage, 20);
    EXPECT_EQ(state.frame.width, 400);
    // RJ_鼠标中键=519 is read back as the middle button; NextPage takes code 50 and modifier 4 from
    // its 字符键 and 功能键 lines.
    EXPECT_EQ(state.input.bossButton, MouseButton::Middle);
    EXPECT_EQ(state.input.hotkeys[size_t(HotkeyAction::NextPage)].keyCode, 50);
    EXPECT_EQ(state.input.hotkeys[size_t(HotkeyAction::NextPage)].modifiers, 4);
    EXPECT_TRUE(state.input.globalHotkeys);
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory);
    EXPECT_FALSE(state.input.windowActive);
    EXPECT_EQ(fake.timers.period(TimerId::EdgeHide), 100);

    // A second start finds the file: no message, nothing rewritten.
    FakeToolkit again;
    // Copying the first run's bytes into a new fake stands for a restart in the same folder.
    again.writeFile("Pagora.ini", fake.readFile("Pagora.ini"));
    ReaderState second(again.toolkit());
    onMainWindowCreated(second);
    // The file now exists, so the first-start path is skipped and no message appears.
    EXPECT_TRUE(again.dialogs.messages.empty());
}

// A named book with at least a page of text is drawn at creation, with startShown true; a shorter
// or empty book falls back to the title page.
TEST(Startup, ABookToOpenShowsItsFirstPageInsteadOfTheTitlePage) {
    std::string book;
    // 200 CR LF lines, far more than the 20 lines of a default page.
    for (int i = 1; i <= 200; ++i) book += "第" + std::to_string(i) + "行\r\n";
    const struct {
        const char* name;
        std::string bytes;
        bool shown;
    } cases[] = {
        {"长.txt", book, true},
        {"短.txt", "只有一行\r\n", false},  // less than a page: the title page
        {"无.txt", "", false},
    };
    for (const auto& c : cases) {
        FakeToolkit fake;
        // Only the font colour is set, so the page's line draws can be told apart by colour 255.
        fake.writeFile("Pagora.ini", "[字体]\r\n字体颜色=255\r\n");
        // The empty case writes no file, so its path names nothing on disk.
        if (c.bytes.size()) fake.writeFile(cp936ToUtf8(c.name), c.bytes);
        ReaderState state(fake.toolkit());
        onMainWindowCreated(state, fake.path(c.name));
        EXPECT_EQ(state.book.startShown, c.shown) << c.name;
        const auto& draws = fake.canvas.draws();
        ASSERT_FALSE(draws.empty()) << c.name;
        if (!c.shown) {
            EXPECT_EQ(draws[0].text, "Pagora 小说阅读器") << c.name;
            continue;
        }
        // The header draw holds the ≡ mark, the book name without extension, and the page number
        // padded to five digits; dots stand where the page count is not yet known.
        EXPECT_EQ(draws[0].text, "≡ 长  00001/.....");
        EXPECT_EQ(draws[1].text, "第1行");
        EXPECT_EQ(draws[1].color, 255u) << "in the page's colour";
        // Every draw after the header is one text line, so a full first page makes linesPerPage
        // line draws.
        EXPECT_EQ(int(draws.size()) - 1, state.book.linesPerPage);

        // The load that follows writes no progress over it, and shows the page
        // with its count.
        ASSERT_TRUE(readBook(state));
        // The whole read clears startShown; it draws no loading notice and leaves the draw count
        // unchanged, so the page drawn at creation is not repainted.
        EXPECT_FALSE(state.book.startShown);
        EXPECT_EQ(fake.canvas.find("小说加载中,请耐心等候..."), nullptr);
        EXPECT_EQ(fake.canvas.draws().size(), draws.size()) << "the page drawn before stays";
    }
}

// The whole load would hold up the paint of the page drawn at creation: it
// waits for that paint (or for the window shown without one), runs once,
// and gives way to a book opened meanwhile.
TEST(Startup, TheNamedBookIsReadWholeOnceItsFirstPageIsPainted) {
    std::string book;
    for (int i = 1; i <= 200; ++i) book += "第" + std::to_string(i) + "行\r\n";
    // Three event orders after creation: paint then show, show with no paint, or another book
    // dropped before the paint.
    enum class Then { Painted, ShownUnpainted, OtherBookFirst };
    for (const Then then : {Then::Painted, Then::ShownUnpainted, Then::OtherBookFirst}) {
        FakeToolkit fake;
        fake.writeFile("Pagora.ini", "[字体]\r\n字体颜色=255\r\n");
        fake.writeFile("named.txt", book);
        fake.writeFile("other.txt", "其他\r\n" + book);
        ReaderState state(fake.toolkit());
        ReaderApp app(state, fake.path("named.txt"));
        app.onMainWindowCreated();
        // Draining the queue does not start the whole read; only the first page exists, and
        // pageCount is still 0.
        fake.events.drain();
        EXPECT_TRUE(state.book.startShown);
        EXPECT_EQ(state.book.pageCount, 0) << "read whole before its page is painted";

        if (then == Then::OtherBookFirst) {
            // A book dropped before the paint becomes current, and the deferred read of the named
            // book must not replace it.
            app.onFileDropped(fake.path("other.txt"));
            fake.events.drain();
        }
        if (then == Then::ShownUnpainted) {
            app.onMainWindowShown();
        } else {
            app.onMainWindowPainted();
            app.onMainWindowShown();
        }
        // After the last drain, the current book has been fully read into more than one page with
        // no error dialog.
        fake.events.drain();
        const char* const expected = then == Then::OtherBookFirst ? "other.txt" : "named.txt";
        EXPECT_EQ(state.book.currentBookPath, fake.path(expected)) << int(then);
        EXPECT_GT(state.book.pageCount, 1) << int(then);
        EXPECT_EQ(fake.dialogs.messages.size(), 0u) << int(then);
    }
}

// The title page is two draws: a bold banner at (12,12) and the help text at (12,40).
TEST(Startup, TitlePageDrawsBannerAndHelpInTheCanvasColour) {
    FakeToolkit fake;
    fake.writeFile("Pagora.ini", "[字体]\r\n字体颜色=255\r\n字体名称=黑体\r\n");
    ReaderState state(fake.toolkit());
    onMainWindowCreated(state);

    const auto& draws = fake.canvas.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].text, "Pagora 小说阅读器");
    EXPECT_EQ(draws[0].x, 12);
    EXPECT_EQ(draws[0].y, 12);
    EXPECT_TRUE(draws[0].font.bold);
    EXPECT_EQ(draws[0].font.sizePt, 10);
    EXPECT_EQ(draws[0].font.face, "宋体") << "the form's face on the first title page";
    EXPECT_EQ(draws[1].x, 12);
    EXPECT_EQ(draws[1].y, 40);
    EXPECT_FALSE(draws[1].font.bold);
    EXPECT_EQ(draws[1].text, helpText());
    EXPECT_EQ(draws[0].color, 0u) << "drawn in the canvas colour of that moment";
    // Afterwards the canvas carries the page font and colour.
    EXPECT_EQ(fake.canvas.font(), (FontSpec{"黑体", 10, false}));
    EXPECT_EQ(fake.canvas.textColor(), 255u);
    EXPECT_EQ(state.look.backgroundColor, 0u) << "red text keeps the stored key (none here)";

    // Drawn again, the banner takes the page font's face.
    drawTitlePage(state);
    EXPECT_EQ(fake.canvas.draws()[0].font, (FontSpec{"黑体", 10, true}));
    EXPECT_EQ(fake.canvas.draws()[0].color, 255u);
}

TEST(Startup, HelpTextIsTwentyFourLinesWithTheHalvesTheClicksUse) {
    // helpText has no final line break, so one is appended; splitText drops a trailing empty
    // piece, so the count is exact.
    const auto lines = splitText(helpText() + "\r\n", "\r\n");
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[12], " ");
    EXPECT_EQ(lines[15], "   小说目录: 鼠标左键单击左上方\"≡\" 区域");
    EXPECT_EQ(lines[17], "   下翻页键: 鼠标点击右区域、可自定义热键");
    EXPECT_EQ(lines[19], "   上翻页键: 鼠标单击左区域、可自定义热键");
    EXPECT_EQ(lines[23], "   书签历史: 正常退出自动保存书签历史,可手动保存书签");
}

// Each malformed file must leave the window at 400 by 500 with a 10 pt font, show no dialog, and
// leave the file's bytes untouched.
TEST(Startup, BrokenSettingsNeverBreakTheWindow) {
    struct Case {
        const char* label;
        std::string ini;
        int width, height, fontSize;
        Color key;
    } cases[] = {
        {"empty", "", 400, 500, 10, 0x010000},
        {"binary", std::string("\x7F\x45\x4C\x46\0\x01\xFF\xFE", 8), 400, 500, 10, 0x010000},
        {"numbers", "[窗口]\r\n窗口宽度=300.7\r\n窗口高度=6e2\r\n[字体]\r\n字体大小=12.9\r\n", 300,
         600, 12, 0x010000},
        {"negative and text", "[窗口]\r\n窗口宽度=-5\r\n窗口高度=abc\r\n[字体]\r\n字体大小=abc\r\n",
         400, 500, 10, 0x010000},
        {"UTF-8 file",
         "[\xE7\xAA\x97\xE5\x8F\xA3]\n\xE7\xAA\x97\xE5\x8F\xA3\xE5\xAE\xBD\xE5\xBA\xA6=300\n", 400,
         500, 10, 0x010000},
        {"black text keys on blue 1", "[字体]\r\n字体颜色=0\r\n自定义底色=16777215\r\n", 400, 500,
         10, 0x010000},
        {"CR only", "[窗口]\r窗口宽度=320\r", 320, 500, 10, 0x010000},
        {"larger than the screen", "[窗口]\r\n窗口宽度=99999\r\n窗口高度=99999\r\n", 1280, 800, 10,
         0x010000},
    };
    // Numbers are read from their leading value: 300.7 becomes 300, 6e2 becomes 600 and 12.9
    // becomes 12. Negative or non-numeric values fall back to defaults, the LF-only "UTF-8 file"
    // leaves the width at 400, and a lone CR still ends a line.
    for (const auto& c : cases) {
        FakeToolkit fake;
        // The screen is fixed at 1280 by 800, so the oversized case is clamped to exactly that.
        fake.window.screen = {1280, 800};
        fake.writeFile("Pagora.ini", c.ini);
        ReaderState state(fake.toolkit());
        onMainWindowCreated(state);
        EXPECT_EQ(fake.window.width(), c.width) << c.label;
        EXPECT_EQ(fake.window.height(), c.height) << c.label;
        EXPECT_EQ(state.look.font.sizePt, c.fontSize) << c.label;
        EXPECT_EQ(state.look.backgroundColor, c.key) << c.label;
        EXPECT_TRUE(fake.dialogs.messages.empty()) << c.label;
        EXPECT_EQ(fake.readFile("Pagora.ini"), c.ini) << c.label << ": start-up writes nothing";
    }
}

// The window's place: kept only once the window has been moved, and back
// whole on the screens as they are at the next start.
TEST(Startup, TheWindowsPlaceIsKeptOnceMovedAndComesBackOnTheScreen) {
    // Only a font colour is set, so a run that never moves the window has nothing new to write.
    const std::string ini = "[字体]\r\n字体颜色=255\r\n";
    FakeToolkit fake;
    fake.window.screen = {1280, 800};
    fake.writeFile("Pagora.ini", ini);
    {
        ReaderState state(fake.toolkit());
        onMainWindowCreated(state);
        onMainWindowShown(state);
        shutDown(state);
        EXPECT_EQ(fake.readFile("Pagora.ini"), ini) << "never moved: the file keeps its bytes";
    }
    const struct {
        const char* label;
        Point movedTo;
        Point placed;
    } cases[] = {
        {"moved on the screen", {300, 200}, {300, 200}},
        {"slid away at the top", {300, 2 - 500}, {300, 0}},
        {"off a screen that has gone", {2000, 900}, {880, 300}},
    };
    // Each place is saved at shutDown and restored at the next creation. (300,-498) lands at
    // (300,0), and (2000,900) lands at (880,300): the 400 by 500 window is pushed back until its
    // right and bottom edges meet the 1280 by 800 screen.
    for (const auto& c : cases) {
        FakeToolkit run;
        run.window.screen = {1280, 800};
        run.writeFile("Pagora.ini", ini);
        {
            ReaderState state(run.toolkit());
            onMainWindowCreated(state);
            onMainWindowShown(state);
            // The move comes after the window is shown, so it counts as a move the user made and
            // shutDown writes it.
            run.window.move(c.movedTo.x, c.movedTo.y);
            shutDown(state);
        }
        FakeToolkit next;
        next.window.screen = {1280, 800};
        next.writeFile("Pagora.ini", run.readFile("Pagora.ini"));
        ReaderState state(next.toolkit());
        onMainWindowCreated(state);
        EXPECT_EQ(next.window.position(), c.placed) << c.label;
    }
}

// Files whose writes all fail, as in a read-only folder.
class ReadOnlyFiles : public PosixFiles {
  public:
    using PosixFiles::PosixFiles;
    // Both write paths report failure, so no settings reach disk; reads still go to the files
    // under the fake's root.
    bool replaceAll(const Text&, std::string_view) override { return false; }
    FileChange changeLocked(const Text&, const FileBytesChange&) override {
        return FileChange::Failed;
    }
};

// The settings file is never created, yet the first-start message appears once and the defaults
// apply in memory.
TEST(Startup, UnwritableFolderKeepsTheSettingsInMemory) {
    FakeToolkit fake;
    ReadOnlyFiles files(fake.root.string());
    Toolkit readOnly = fake.withFiles(files);
    ReaderState state(readOnly);
    onMainWindowCreated(state);
    EXPECT_FALSE(fake.files.exists(settingsFilePath(fake.files)));
    EXPECT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(state.look.font.sizePt, 10);
    EXPECT_EQ(state.book.linesPerPage, 20);
    // bossButton is set only by reading the file back, so it stays unset even though the default
    // file would name the middle button.
    EXPECT_EQ(state.input.bossButton, std::nullopt) << "nothing on disk to read back";
}

// resetSettings rewrites the file in place. Font values become empty and hotkey lines take their
// default codes, while the comment, 自定义底色, 全局热键 and the lines already present stay, and no absent
// key is added.
TEST(Startup, ResetKeepsColourKeyAndHotkeyModeAndOtherLines) {
    FakeToolkit fake;
    fake.writeFile("Pagora.ini",
                   "; mine\r\n[字体]\r\n字体大小=14\r\n自定义底色=255\r\n[热键]\r\n全局热键=假\r\n"
                   "字符键_Boss=65\r\n字符键_查找下一处=70\r\n");
    ReaderState state(fake.toolkit());
    onMainWindowCreated(state);
    EXPECT_FALSE(state.input.globalHotkeys);
    EXPECT_EQ(state.input.hotkeys[0].keyCode, 65);
    resetSettings(state);
    const std::string ini = fake.readFile("Pagora.ini");
    EXPECT_EQ(ini.rfind("; mine\r\n[字体]\r\n字体大小=\r\n自定义底色=255\r\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("全局热键=假\r\n字符键_Boss=192\r\n字符键_查找下一处=54\r\n"),
              std::string::npos)
        << ini;
    EXPECT_EQ(ini.find("查找上一处"), std::string::npos) << "a key the file lacks stays out";
    EXPECT_FALSE(state.input.globalHotkeys);
    // The reset hotkey codes apply at once, so action 0 now uses 192, and the 全局热键 mode read from
    // the file stays off.
    EXPECT_EQ(state.input.hotkeys[0].keyCode, 192);
    EXPECT_EQ(state.look.font.sizePt, 14) << "the font in use stays until a restart";
}

}  // namespace
}  // namespace pagora
