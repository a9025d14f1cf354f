/*
 * Tests the settings window end to end through a fake toolkit. It covers the form layout from
 * settingsForm, how opening fills the controls from the in-memory ReaderState, hotkey capture in
 * the edit boxes, the check boxes, and closing, saving or resetting. It also covers what saving
 * font and marks settings does to an open book and to Pagora.ini. start writes a settings file of
 * the reset hotkey section plus any extra text, routes fake key presses to a ReaderApp and runs
 * main-window creation. open installs a script that the fake dialogs run as the user while the
 * form is shown. Tests call start, then openPages if needed, then open.
 */
#include "settings_window/settings_window.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "view/open_book.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

using fake::FakeForm;
using fake::FakeToolkit;

constexpr int32_t kCtrl = kModifierCtrl, kShift = kModifierShift, kAlt = kModifierAlt;

class Settings : public ::testing::Test {
  protected:
    void start(const std::string& extra = "") {
        fake.writeFile("Pagora.ini", std::string(fake::kResetHotkeySection) + extra);
        // Key presses on the fake go to app, so the hotkeys it registers act on state.
        fake.keys.receiver = &app;
        onMainWindowCreated(state);
    }

    // Opens the window and runs `user` in it as the user.
    void open(std::function<void(FakeForm&, FormEvents&)> user = {}) {
        fake.dialogs.formScript = std::move(user);
        openSettingsWindow(state);
    }

    void openPages(int pages) { ASSERT_EQ(fake::openBookOfPages(fake, state, pages), pages); }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    // app is declared after state, so it is built on an already constructed state.
    ReaderApp app{state, std::nullopt};
};

// This is a linear search by id. An unknown id throws, so a missing control fails the test instead
// of being read.
const FormControlSpec& controlOf(const FormSpec& form, int id) {
    for (const FormControlSpec& c : form.controls)
        if (c.id == id) return c;
    throw std::out_of_range("no control " + std::to_string(id));
}

TEST_F(Settings, TheFormHasEveryControlAtItsPlace) {
    const FormSpec& form = settingsForm();
    EXPECT_EQ(form.title, "系统设置");
    EXPECT_EQ(form.width, 446);
    EXPECT_EQ(form.height, 338) << "two hotkey rows more than the six";
    EXPECT_EQ(form.controls.size(), 29u);
    struct Expected {
        int id;
        const char* name;
        int parent, x, y, w, h;
        const char* text;
    } expected[] = {
        {kHotkeyGroup, "分组框1", -1, 9, 8, 204, 292, "热键设置"},
        {kLabelBoss, "标签1", kHotkeyGroup, 10, 192, 50, 25, "Boss热键"},
        {kLabelBookmarkHistory, "标签9", kHotkeyGroup, 10, 157, 50, 25, "历史书签"},
        {kEditPreviousPage, "编辑框_上一页", kHotkeyGroup, 73, 21, 120, 25, ""},
        {kEditBoss, "编辑框_Boss", kHotkeyGroup, 73, 192, 120, 25, ""},
        {kLabelFindNext, "标签12", kHotkeyGroup, 10, 226, 50, 25, "下一结果"},
        {kEditFindPrevious, "编辑框_查找上一处", kHotkeyGroup, 73, 260, 120, 25, ""},
        {kFontGroup, "分组框2", -1, 224, 8, 204, 101, "字体设置"},
        {kLabelColor, "标签7", kFontGroup, 12, 17, 56, 24, "字体颜色"},
        {kColorPicker, "颜色选择器1", kFontGroup, 76, 17, 120, 20, ""},
        {kFaceCombo, "组合框2", kFontGroup, 76, 69, 120, 20, ""},
        {kResetCheck, "选择框4", -1, 224, 174, 100, 25, "重置默认参数"},
        {kSaveButton, "按钮1", -1, 336, 120, 92, 112, "保存设置"},
        {kMarksCheck, "选择框5", -1, 224, 240, 204, 25, "避头尾（标点不在行首行尾）"},
    };
    for (const Expected& e : expected) {
        const FormControlSpec& c = controlOf(form, e.id);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.parent, e.parent) << e.name;
        // The four numbers are compared as one array, so a mismatch prints them all.
        EXPECT_EQ((std::array{c.x, c.y, c.width, c.height}), (std::array{e.x, e.y, e.w, e.h}))
            << e.name;
        EXPECT_EQ(c.text, e.text) << e.name;
    }
    EXPECT_TRUE(controlOf(form, kEditBoss).readOnly && controlOf(form, kEditBoss).centred);
    EXPECT_EQ(controlOf(form, kSizeCombo).rows.front(), "字号，9");
    EXPECT_EQ(controlOf(form, kSizeCombo).rows.back(), "字号，16");
    EXPECT_EQ(controlOf(form, kFaceCombo).rows,
              (std::vector<Text>{"宋体", "楷体", "黑体", "微软雅黑"}));
}

TEST_F(Settings, OpensOnTheSettingsInMemory) {
    // The file sets size 12, colour 255, face 黑体 and marks off. The previous-page hotkey is then
    // changed in memory only, and the form must show that value.
    start("[字体]\r\n字体大小=12\r\n字体颜色=255\r\n字体名称=黑体\r\n避头尾=假\r\n");
    state.input.hotkeys[size_t(HotkeyAction::PreviousPage)] = {112, kCtrl | kShift, 0};
    open();
    ASSERT_TRUE(fake.dialogs.lastForm);
    const FakeForm& form = *fake.dialogs.lastForm;
    EXPECT_TRUE(form.checked(kMouseBossCheck));
    EXPECT_EQ(form.text(kMouseBossCheck), "鼠标中键隐藏");
    EXPECT_TRUE(form.checked(kModeCheck));
    EXPECT_EQ(form.text(kModeCheck), "全局热键");
    EXPECT_EQ(form.text(kEditBoss), "`");
    // Key 112 with Ctrl and Shift is shown as "Ctrl+Shift+F1".
    EXPECT_EQ(form.text(kEditPreviousPage), "Ctrl+Shift+F1");
    EXPECT_EQ(form.text(kEditBookmarkHistory), "Alt+5");
    EXPECT_EQ(form.currentRow(kSizeCombo), 3);
    EXPECT_EQ(form.currentRow(kFaceCombo), 2);
    EXPECT_EQ(form.color(kColorPicker), 255u);
    EXPECT_FALSE(form.checked(kMarksCheck));
    EXPECT_TRUE(form.enabled(kSizeCombo));
    // Opening takes the main window off the top, and closing puts it back.
    EXPECT_EQ(fake.window.onTopHistory, (std::vector<bool>{false, true}));

    struct Case {
        int32_t fontSize;
        Text fontName;
        bool transparentLook;
        int sizeRow, faceRow;
    } cases[] = {
        {20, "楷体", true, 7, 1}, {9, "微软雅黑", true, 0, 3}, {5, "Arial", true, -1, -1},
        {0, "", true, -1, -1},    {10, "宋体", false, 1, 0},
    };
    // Size 20 maps to row 7, size 9 to row 0, and sizes 5 and 0 to no row. A face outside the list
    // also selects no row. When transparentLook is false, the colour, size and face controls are
    // disabled.
    for (const Case& c : cases) {
        state.look.font.sizePt = c.fontSize;
        state.look.font.face = c.fontName;
        state.look.transparentLook = c.transparentLook;
        state.input.bossButton = std::nullopt;
        state.input.globalHotkeys = false;
        open();
        const FakeForm& f = *fake.dialogs.lastForm;
        EXPECT_EQ(f.currentRow(kSizeCombo), c.sizeRow) << c.fontSize;
        EXPECT_EQ(f.currentRow(kFaceCombo), c.faceRow) << c.fontName;
        for (int control : {kColorPicker, kSizeCombo, kFaceCombo})
            EXPECT_EQ(f.enabled(control), c.transparentLook) << control;
        EXPECT_FALSE(f.checked(kMouseBossCheck));
        EXPECT_FALSE(f.checked(kModeCheck));
        EXPECT_EQ(f.text(kModeCheck), "全局热键") << "the label names what the box sets";
    }
}

TEST_F(Settings, CapturedCombinationsAreShownStoredAndSaved) {
    start();
    openPages(3);
    open([&](FakeForm& form, FormEvents& events) {
        // Gaining the focus empties the box and releases its hotkey.
        events.onGotFocus(form, kEditPreviousPage);
        EXPECT_EQ(form.text(kEditPreviousPage), "");
        EXPECT_FALSE(fake.keys.press(kAlt, 49)) << "released while its box has the focus";
        // Pressing Ctrl itself (code 17) while Ctrl is held shows it twice.
        events.onKeyPressed(form, kEditPreviousPage, 17, kCtrl);  // Ctrl on its way down
        EXPECT_EQ(form.text(kEditPreviousPage), "Ctrl+Ctrl");
        events.onKeyPressed(form, kEditPreviousPage, 112, kCtrl | kShift);
        EXPECT_EQ(form.text(kEditPreviousPage), "Ctrl+Shift+F1");

        events.onGotFocus(form, kEditBoss);
        // While its box has the focus, the boss key no longer hides the window.
        EXPECT_FALSE(fake.keys.press(0, 192)) << "the back-quote key reaches the box";
        events.onKeyPressed(form, kEditBoss, 192, 0);
        EXPECT_EQ(form.text(kEditBoss), "`");
        EXPECT_TRUE(fake.window.isVisible());

        events.onGotFocus(form, kEditAddBookmark);
        events.onKeyPressed(form, kEditAddBookmark, 93, kAlt);
        EXPECT_EQ(form.text(kEditAddBookmark), "Alt+");
        // A key with no name shows only its modifiers, "Alt+", and with no modifier the box is
        // emptied.
        events.onKeyPressed(form, kEditAddBookmark, 93, 0);
        EXPECT_EQ(form.text(kEditAddBookmark), "");
        events.onKeyPressed(form, kEditAddBookmark, 75, kCtrl | kAlt);  // Ctrl+Alt+K
        EXPECT_EQ(form.text(kEditFindNext), "Alt+6") << "a key the file lacks: its default";
        events.onGotFocus(form, kEditFindPrevious);
        events.onKeyPressed(form, kEditFindPrevious, 114, 0);  // F3
        events.onClicked(form, kSaveButton);
    });
    EXPECT_TRUE(fake.dialogs.lastForm->closed);
    const Text file = fake.readFile("Pagora.ini");
    // The modifier value is stored as a sum, shown by these lines: Ctrl+Shift as 3, Ctrl+Alt as 5,
    // Alt as 4 and none as 0.
    for (const char* line :
         {"字符键_上一页=112\r\n", "功能键_上一页=3\r\n", "字符键_增加书签=75\r\n",
          "功能键_增加书签=5\r\n", "RJ_鼠标中键=519\r\n", "全局热键=真\r\n",
          "字符键_查找下一处=54\r\n", "功能键_查找下一处=4\r\n", "字符键_查找上一处=114\r\n",
          "功能键_查找上一处=0\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    EXPECT_EQ(state.look.font.sizePt, 10) << "the font controls were not touched";

    ASSERT_TRUE(drawPage(state, 2));
    // After saving, the captured Ctrl+Shift+F1 turns from page 2 back to page 1, and 8 hotkeys are
    // registered.
    EXPECT_TRUE(fake.keys.press(kCtrl | kShift, 112));
    EXPECT_EQ(state.book.currentPage, 1) << "the captured hotkey works after saving";
    EXPECT_FALSE(fake.keys.press(kAlt, 49)) << "the old one is gone";
    EXPECT_EQ(fake.keys.heldCount(), 8u);

    // A new start reads them back.
    FakeToolkit again;
    again.writeFile("Pagora.ini", file);
    // A second reader started on the saved file registers the add-bookmark hotkey as Ctrl+Alt with
    // key 75.
    ReaderState second(again.toolkit());
    onMainWindowCreated(second);
    EXPECT_EQ(
        again.keys.combinationOf(second.input.hotkeys[size_t(HotkeyAction::AddBookmark)].hotkeyId),
        (std::pair<int32_t, int32_t>{kCtrl | kAlt, 75}));
}

TEST_F(Settings, ACombinationThatCannotBeHadIsMarkedAndStoredAnyway) {
    // Alt with key 65 is registered by another program before start.
    fake.keys.takenByOthers.insert({kAlt, 65});
    start();
    open([&](FakeForm& form, FormEvents& events) {
        events.onGotFocus(form, kEditAddBookmark);
        events.onKeyPressed(form, kEditAddBookmark, 65, kAlt);
        EXPECT_EQ(form.at(kEditAddBookmark).textColor, kTakenTextColor) << "another program's";
        events.onKeyPressed(form, kEditAddBookmark, 50, kAlt);
        EXPECT_EQ(form.at(kEditAddBookmark).textColor, kTakenTextColor) << "下一页 has it";
        events.onKeyPressed(form, kEditAddBookmark, 66, kAlt);
        EXPECT_EQ(form.at(kEditAddBookmark).textColor, 0u);
        // A free combination is only tried and then released, so one fewer hotkey than the 8 is
        // held while the box is capturing.
        EXPECT_EQ(fake.keys.heldCount(), 7u) << "trying gave it back";
        events.onKeyPressed(form, kEditAddBookmark, 65, kAlt);
        events.onClicked(form, kSaveButton);
    });
    EXPECT_NE(fake.readFile("Pagora.ini").find("字符键_增加书签=65\r\n"), std::string::npos);
    // The combination is saved to the file, but its registration failed, so the hotkey id stays 0.
    EXPECT_EQ(state.input.hotkeys[size_t(HotkeyAction::AddBookmark)].hotkeyId, 0);
    open();
    EXPECT_EQ(fake.dialogs.lastForm->at(kEditAddBookmark).textColor, kTakenTextColor)
        << "still marked when the window opens again";
    EXPECT_EQ(fake.dialogs.lastForm->at(kEditBoss).textColor, 0u);
}

TEST_F(Settings, CheckBoxesAndClosing) {
    start();
    const std::string before = fake.readFile("Pagora.ini");
    open([&](FakeForm& form, FormEvents& events) {
        // Two clicks leave the box checked as before, and its label never changes.
        form.click(events, kMouseBossCheck);
        EXPECT_FALSE(form.checked(kMouseBossCheck));
        form.click(events, kMouseBossCheck);
        EXPECT_EQ(form.text(kMouseBossCheck), "鼠标中键隐藏") << "whether checked or not";
        form.click(events, kModeCheck);
        EXPECT_EQ(form.text(kModeCheck), "全局热键");
        EXPECT_FALSE(state.input.globalHotkeys) << "at once";
        events.onGotFocus(form, kEditNextPage);
        events.onKeyPressed(form, kEditNextPage, 78, kCtrl);
        // Closed with the close box.
    });
    // Closing without saving writes nothing, but the captured Ctrl+N (78) stays in memory and the
    // old Alt+2 stays released.
    EXPECT_EQ(fake.readFile("Pagora.ini"), before) << "nothing written";
    EXPECT_FALSE(state.input.globalHotkeys);
    EXPECT_EQ(state.input.hotkeys[size_t(HotkeyAction::NextPage)].keyCode, 78) << "kept in memory";
    EXPECT_FALSE(fake.keys.press(kAlt, 50)) << "released until the next registration";
    EXPECT_TRUE(fake.window.alwaysOnTop());

    // Unchecking the mouse button and saving switches it off.
    open([&](FakeForm& form, FormEvents& events) {
        // This saves both the unchecked mouse boss box and the global-hotkey mode switched off
        // earlier.
        form.click(events, kMouseBossCheck);
        events.onClicked(form, kSaveButton);
    });
    EXPECT_EQ(state.input.bossButton, std::nullopt);
    for (const char* line : {"RJ_鼠标中键=0\r\n", "全局热键=假\r\n"})
        EXPECT_NE(fake.readFile("Pagora.ini").find(line), std::string::npos) << line;

    // The reset check box resets and closes.
    fake.dialogs.messages.clear();
    // One click on the reset box shows one message, closes the form, restores the middle button
    // and key 50 for next page, and puts the window back on top.
    open([&](FakeForm& form, FormEvents& events) { form.click(events, kResetCheck); });
    EXPECT_TRUE(fake.dialogs.lastForm->closed);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(state.input.bossButton, MouseButton::Middle);
    EXPECT_EQ(state.input.hotkeys[size_t(HotkeyAction::NextPage)].keyCode, 50);
    EXPECT_TRUE(fake.window.alwaysOnTop());
    EXPECT_EQ(fake.window.onTopHistory.back(), true);
}

TEST_F(Settings, SavingTheFontRepaginatesTheOpenBook) {
    start();
    openPages(4);  // 80 lines at 20 a page
    ASSERT_TRUE(drawPage(state, 3));
    open([&](FakeForm& form, FormEvents& events) {
        form.setCurrentRow(kSizeCombo, 3);  // 字号，12
        form.setCurrentRow(kFaceCombo, 2);  // 黑体
        form.setColor(kColorPicker, 0xFFFFFF);
        events.onClicked(form, kSaveButton);
    });
    // Repagination runs from queued events, so they are drained before checking.
    fake.events.drain();
    EXPECT_EQ(state.look.font.sizePt, 12);
    EXPECT_EQ(state.look.font.face, "黑体");
    EXPECT_EQ(state.look.fontColor, 0xFFFFFFu);
    // A white text colour gives the colour key 0xFEFFFF (stored as 16711679), which also becomes
    // the window's layer key.
    EXPECT_EQ(state.look.backgroundColor, 0xFEFFFFu);
    EXPECT_EQ(fake.window.layerKey, 0xFEFFFFu);
    EXPECT_EQ(state.look.font, (FontSpec{"黑体", 12, false}));
    EXPECT_EQ(state.look.font.sizePt, 12);
    EXPECT_EQ(state.book.linesPerPage, (500 - 32) / 26);
    EXPECT_EQ(state.book.pageCount, (80 + 17) / 18) << "paginated again";
    EXPECT_EQ(state.book.currentPage, (41 - 1) / 18 + 1) << "on the page of line 41, the top";
    const std::string file = fake.readFile("Pagora.ini");
    EXPECT_NE(file.find("[字体]\r\n字体大小=12\r\n字体颜色=16777215\r\n字体名称=黑体\r\n"
                        "自定义底色=16711679\r\n"),
              std::string::npos)
        << file;
}

TEST_F(Settings, TheMarksSwitchRewrapsTheBookAndIsWrittenOnceChanged) {
    start();
    std::string text;
    // 300 repeats of six characters and a full stop make one long line that must wrap many times.
    for (int i = 0; i < 300; ++i) text += "一二三四五六。";
    fake.writeFile("marks.txt", text + "\r\n");
    openBook(state, fake.path("marks.txt"));
    fake.events.drain();
    auto lines = [&] {
        std::vector<std::string> out;
        for (const auto& box : state.book.model.boxes())
            for (int32_t k = 0; k < box->lineCount(); ++k) out.emplace_back(box->line(k));
        return out;
    };
    const std::vector<std::string> kept = lines();
    // With marks kept off the edges, the default, no wrapped line begins with the full stop's
    // first two bytes.
    for (const std::string& line : kept) EXPECT_NE(line.substr(0, 2), "。");
    const std::string before = fake.readFile("Pagora.ini");
    open([&](FakeForm& form, FormEvents& events) {
        EXPECT_TRUE(form.checked(kMarksCheck));
        events.onClicked(form, kSaveButton);
    });
    // Saving the unchanged default adds no marks key to a file that lacks one.
    EXPECT_EQ(fake.readFile("Pagora.ini").find("避头尾"), std::string::npos) << "left out";

    open([&](FakeForm& form, FormEvents& events) {
        form.setChecked(kMarksCheck, false);
        events.onClicked(form, kSaveButton);
    });
    fake.events.drain();
    EXPECT_FALSE(state.look.marksOffEdges);
    EXPECT_NE(lines(), kept) << "broken again with marks anywhere";
    EXPECT_NE(fake.readFile("Pagora.ini").find("避头尾=假\r\n"), std::string::npos);

    open([&](FakeForm& form, FormEvents& events) {
        form.setChecked(kMarksCheck, true);
        events.onClicked(form, kSaveButton);
    });
    fake.events.drain();
    // Switching back on restores the original wrapping exactly.
    EXPECT_EQ(lines(), kept);
    EXPECT_NE(fake.readFile("Pagora.ini").find("避头尾=真\r\n"), std::string::npos)
        << "a key the file holds stays";
}

TEST_F(Settings, ASavedFaceWrapsTheOpenBookInThatFace) {
    // The fake measurer gives the wide face wider letters: 30 letters take 240 pixels, one line,
    // in the default face and need two lines in the wide one.
    fake.measurer.wideFace = "黑体";
    start();
    // 30 letters: one line of 240 pixels, two in the wide face.
    std::string text;
    for (int i = 0; i < 20; ++i) text += std::string(30, 'x') + "\r\n";
    fake.writeFile("wide.txt", text);
    openBook(state, fake.path("wide.txt"));
    fake.events.drain();
    ASSERT_EQ(state.book.model.totalLines(), 20);
    open([&](FakeForm& form, FormEvents& events) {
        form.setCurrentRow(kFaceCombo, 2);  // 黑体
        events.onClicked(form, kSaveButton);
    });
    fake.events.drain();
    EXPECT_EQ(state.look.font.face, "黑体");
    EXPECT_EQ(state.book.model.totalLines(), 40) << "the lines were broken in the saved face";
    EXPECT_EQ(fake.canvas.font().face, "黑体") << "and the page is drawn in it";
}

TEST_F(Settings, SizesThatCannotDrawALineAreRefused) {
    start("[字体]\r\n字体大小=5\r\n");
    EXPECT_EQ(state.look.font.sizePt, 5);
    open([&](FakeForm& form, FormEvents& events) {
        EXPECT_EQ(form.currentRow(kSizeCombo), -1);
        events.onClicked(form, kSaveButton);  // no row: no size
    });
    EXPECT_EQ(state.look.font.sizePt, 5);
    // Size 5 needs 5 + 14 = 19 pixels a line, so (500 − 32) / 19 = 24 lines a page.
    EXPECT_EQ(state.book.linesPerPage, (500 - 32) / 19);

    fake.canvas.resize(400, 50);  // 18 pixels below the status line
    open([&](FakeForm& form, FormEvents& events) {
        // Only 50 − 32 = 18 pixels remain below the status line, and size 9 needs 9 + 14 = 23, so
        // no line fits and the size is refused.
        form.setCurrentRow(kSizeCombo, 0);  // 9 + 14 > 18
        events.onClicked(form, kSaveButton);
    });
    EXPECT_EQ(state.look.font.sizePt, 5);
    EXPECT_NE(fake.readFile("Pagora.ini").find("字体大小=5\r\n"), std::string::npos);
}

TEST_F(Settings, StartUpTakesAFontSizeThatDrawsNoLineAsNone) {
    struct Case {
        const char* stored;
        int32_t expected;
    } cases[] = {{"500", 10}, {"1e9", 10}, {"-20", 10},  {"-1", 10},   {"-5", 10},
                 {"0", 10},   {"", 10},    {"12.9", 12}, {"486", 486}, {"487", 10}};
    for (const Case& c : cases) {
        FakeToolkit fresh;
        const std::string file = std::string("[字体]\r\n字体大小=") + c.stored + "\r\n";
        fresh.writeFile("Pagora.ini", file);
        ReaderState s(fresh.toolkit());
        onMainWindowCreated(s);
        EXPECT_EQ(s.look.font.sizePt, c.expected) << c.stored;
        EXPECT_GE(s.book.linesPerPage, 1) << c.stored;
        // The file itself is left as it was.
        EXPECT_EQ(fresh.readFile("Pagora.ini"), file) << "the file keeps what it says";
    }
}

TEST(SettingsColorKey, BlueStepsUpOrDown) {
    FakeToolkit fake;
    ReaderState state(fake.toolkit());
    struct Case {
        Color text, key;
    } cases[] = {
        {0xFFFFFF, 0xFEFFFF}, {0x000000, 0x010000}, {0x12FE34, 0x13FE34}, {0xFF0000, 0xFE0000}};
    for (const Case& c : cases) {
        EXPECT_EQ(deriveColorKey(state.look, c.text), c.key) << std::hex << c.text;
        EXPECT_EQ(state.look.backgroundColor, c.key);
    }
}

}  // namespace
}  // namespace pagora
