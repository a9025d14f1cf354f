/*
 * These tests check how the reader binds its eight hotkey actions to combinations in the fake key
 * registry and runs them. They cover how window-only mode releases and takes back combinations as
 * the main window loses and gains activation, and how the mouse watch is installed and replaced.
 * They also cover the mouse Boss button and the wheel, and the tables that turn buttons and keys
 * into numbers and names. The fixture builds a FakeToolkit, a ReaderState on it and a ReaderApp on
 * that state, in member order. start() points the fake key and mouse sources at the app before
 * onMainWindowCreated, so presses reach the app from the first registration on.
 */
#include "settings/hotkeys.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "hotkeys/dispatch.h"
#include "settings/key_names.h"
#include "settings/mouse_hook.h"
#include "settings/settings_keys.h"
#include "view/page_renderer.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

constexpr int32_t kAlt = kModifierAlt;

// A started reader whose hotkeys and mouse watch report to its own event
// routing, as on the desktop.
class Hotkeys : public ::testing::Test {
  protected:
    // An empty string writes no settings file, so start-up runs on the defaults and writes them.
    void start(const std::string& settings) {
        if (!settings.empty()) fake.writeFile("Pagora.ini", settings);
        fake.keys.receiver = &app;
        fake.mouse.receiver = &app;
        onMainWindowCreated(state);
    }

    void openPages(int pages) { ASSERT_EQ(fake::openBookOfPages(fake, state, pages), pages); }

    // A hotkeyId of 0 means the action holds no combination.
    int32_t idOf(HotkeyAction action) const { return state.input.hotkeys[size_t(action)].hotkeyId; }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    ReaderApp app{state, std::nullopt};
};

TEST_F(Hotkeys, StartUpRegistersTheEightCombinationsWithDistinctIds) {
    start("");  // a first start: the defaults are written, then registered
    ASSERT_EQ(fake.keys.heldCount(), 8u);
    // Boss defaults to key 192 with no modifiers; the other seven actions take Alt with keys 49 to
    // 55, in action order.
    const std::pair<int32_t, int32_t> expected[] = {{0, 192},   {kAlt, 49}, {kAlt, 50}, {kAlt, 51},
                                                    {kAlt, 52}, {kAlt, 53}, {kAlt, 54}, {kAlt, 55}};
    std::set<int32_t> ids;
    for (size_t i = 0; i < 8; ++i) {
        const int32_t id = state.input.hotkeys[i].hotkeyId;
        EXPECT_NE(id, 0) << "action " << i;
        EXPECT_EQ(fake.keys.combinationOf(id), expected[i]) << "action " << i;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_TRUE(state.input.hotkeysRegistered);

    // Releasing empties the registry and clears hotkeysRegistered, but the stored ids remain.
    unregisterAllHotkeys(state);
    EXPECT_EQ(fake.keys.heldCount(), 0u);
    EXPECT_FALSE(state.input.hotkeysRegistered);
    EXPECT_NE(idOf(HotkeyAction::Boss), 0) << "releasing keeps the ids";
}

TEST_F(Hotkeys, PressedCombinationsRunTheirActions) {
    start(fake::kResetHotkeySection);
    openPages(3);
    state.panel.mode = PanelMode::Chapters;

    // Pages clamp at 1 and at the last page, and a combination nobody holds changes nothing.
    struct Step {
        const char* label;
        int32_t modifiers, keyCode;
        int32_t expectedPage;
    } steps[] = {
        {"previous on page 1 stays", kAlt, 49, 1},
        {"next", kAlt, 50, 2},
        {"next", kAlt, 50, 3},
        {"next on the last page stays", kAlt, 50, 3},
        {"previous", kAlt, 49, 2},
        {"a combination nobody holds", kAlt | kModifierCtrl, 50, 2},
    };
    for (const Step& step : steps) {
        fake.keys.press(step.modifiers, step.keyCode);
        EXPECT_EQ(state.book.currentPage, step.expectedPage) << step.label;
    }
    EXPECT_EQ(state.panel.mode, PanelMode::Chapters) << "page hotkeys leave the panel's mode alone";

    fake.keys.press(0, 192);
    EXPECT_FALSE(fake.window.isVisible()) << "Boss hides";
    fake.keys.press(0, 192);
    EXPECT_TRUE(fake.window.isVisible()) << "Boss shows again";

    // The first transparency press makes the window fully see-through, with the page colour as its
    // key; the second press brings alpha back to 255.
    fake.keys.press(kAlt, 51);
    EXPECT_EQ(fake.window.layerAlpha, 0);
    EXPECT_EQ(fake.window.layerKey, state.look.backgroundColor);
    EXPECT_TRUE(state.look.fullyTransparent);
    fake.keys.press(kAlt, 51);
    EXPECT_EQ(fake.window.layerAlpha, 255);
    EXPECT_EQ(state.look.windowAlpha, 255);
    EXPECT_FALSE(state.look.fullyTransparent);

    fake.dialogs.messages.clear();
    // The add-bookmark hotkey raises the same confirmation as the menu, and only one.
    fake.keys.press(kAlt, 52);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text, "是否设置此页为书签？") << "the menu's 增加书签";

    fake.keys.press(kAlt, 53);
    EXPECT_EQ(state.panel.mode, PanelMode::BookmarkHistory) << "bookmark history";
    EXPECT_EQ(state.book.currentPage, 2);
}

TEST_F(Hotkeys, ACombinationHeldElsewhereIsSilentWhileTheOthersWork) {
    // The fake registry refuses Alt+50, as held by another program, before start-up.
    fake.keys.takenByOthers.insert({kAlt, 50});
    start(fake::kResetHotkeySection);
    openPages(3);
    // Only next page goes without an id. Start-up still marks the hotkeys registered, and the
    // other seven are held.
    EXPECT_EQ(idOf(HotkeyAction::NextPage), 0);
    EXPECT_TRUE(state.input.hotkeysRegistered) << "marked registered all the same";
    EXPECT_EQ(fake.keys.heldCount(), 7u);

    dispatchHotkey(state, 0);  // no event carries 0, and none may fire for it
    EXPECT_EQ(state.book.currentPage, 1);
    EXPECT_TRUE(fake.window.isVisible());
    // Pressing previous on page 1 and then Boss shows that the other combinations still work.
    fake.keys.press(kAlt, 49);
    fake.keys.press(0, 192);
    EXPECT_FALSE(fake.window.isVisible());
}

TEST_F(Hotkeys, LocalModeHoldsAllButBossOnlyWhileTheWindowIsActive) {
    // The appended entry turns global hotkeys off, as globalHotkeys being false confirms.
    start(std::string(fake::kResetHotkeySection) + "全局热键=假\r\n");
    openPages(3);
    EXPECT_FALSE(state.input.globalHotkeys);
    EXPECT_EQ(fake.keys.heldCount(), 8u) << "start-up registers all eight in both modes";
    EXPECT_FALSE(state.input.windowActive);

    // Deactivation releases every combination except Boss.
    onMainWindowDeactivated(state);
    EXPECT_EQ(fake.keys.heldCount(), 1u);
    EXPECT_FALSE(state.input.windowActive);
    EXPECT_FALSE(fake.keys.press(kAlt, 50)) << "another program is active";
    EXPECT_TRUE(fake.keys.press(0, 192)) << "Boss stays";

    // Activation takes the seven back.
    onMainWindowActivated(state);
    EXPECT_EQ(fake.keys.heldCount(), 8u);
    EXPECT_TRUE(state.input.windowActive);
    fake.keys.press(kAlt, 50);
    EXPECT_EQ(state.book.currentPage, 2);

    // A second activation in a row releases nothing and keeps the ids, checked on action 1.
    const size_t releases = fake.keys.releases.size();
    const auto before = state.input.hotkeys;
    onMainWindowActivated(state);
    EXPECT_EQ(fake.keys.releases.size(), releases) << "already activated: nothing again";
    EXPECT_EQ(state.input.hotkeys[1].hotkeyId, before[1].hotkeyId);

    // Global mode ignores activation.
    state.input.globalHotkeys = true;
    onMainWindowDeactivated(state);
    EXPECT_EQ(fake.keys.heldCount(), 8u);
}

TEST_F(Hotkeys, RegisteringAHeldCombinationAgainKeepsItWorking) {
    start(std::string(fake::kResetHotkeySection) + "全局热键=假\r\n");
    onMainWindowDeactivated(state);  // marks not registered; Boss stays held
    const int32_t oldBoss = idOf(HotkeyAction::Boss);
    registerAllHotkeys(state);  // what saving the settings does then
    EXPECT_NE(idOf(HotkeyAction::Boss), 0);
    EXPECT_EQ(fake.keys.heldCount(), 8u);
    // Registering Boss again while it is held replaces its id, and the old id no longer names a
    // combination.
    EXPECT_FALSE(fake.keys.combinationOf(oldBoss)) << "the old id gave way";
    fake.keys.releaseHotkey(oldBoss);  // harmless
    fake.keys.press(0, 192);
    EXPECT_FALSE(fake.window.isVisible());
}

// Invalid key codes (0, −1, 99999, non-numbers, "1e9") leave their action without an id. A mask of
// 9, beyond the named bits, is passed to the registry unchanged. Dispatching ids that were never
// issued must change nothing.
TEST_F(Hotkeys, OutOfRangeCodesAndMasksAreRegisteredOrRefusedAsTheyAre) {
    start(
        "[热键]\r\n字符键_Boss=0\r\n字符键_上一页=-1\r\n字符键_下一页=99999\r\n"
        "字符键_透明=abc\r\n字符键_增加书签=65\r\n字符键_历史书签=1e9\r\n"
        "功能键_Boss=9\r\n功能键_增加书签=9\r\n功能键_历史书签=-7\r\n");
    EXPECT_EQ(idOf(HotkeyAction::Boss), 0);
    EXPECT_EQ(idOf(HotkeyAction::PreviousPage), 0);
    EXPECT_EQ(idOf(HotkeyAction::NextPage), 0);
    EXPECT_EQ(idOf(HotkeyAction::Transparency), 0);
    EXPECT_EQ(fake.keys.combinationOf(idOf(HotkeyAction::AddBookmark)),
              (std::pair<int32_t, int32_t>{9, 65}))
        << "a mask of 9 is handed on unchanged";
    EXPECT_EQ(idOf(HotkeyAction::BookmarkHistory), 0);
    for (int32_t id : {0, -1, 1, 0x7fffffff}) dispatchHotkey(state, id);
    EXPECT_TRUE(fake.window.isVisible());
}

TEST_F(Hotkeys, OneMouseWatchAtATime) {
    start(fake::kResetHotkeySection);
    EXPECT_EQ(fake.mouse.heldCount(), 1u);
    const int64_t first = state.input.mouseHookHandle;
    // A second install replaces the watch: one watch is still held, under a new handle.
    installMouseHook(state);
    EXPECT_EQ(fake.mouse.heldCount(), 1u);
    EXPECT_NE(state.input.mouseHookHandle, first);
    // Releasing twice is harmless: the count stays at zero.
    releaseMouseHook(state);
    releaseMouseHook(state);
    EXPECT_EQ(fake.mouse.heldCount(), 0u);

    // A refused install leaves the handle at 0.
    fake.mouse.refuse = true;
    installMouseHook(state);
    EXPECT_EQ(state.input.mouseHookHandle, 0);
    fake.mouse.refuse = false;
    installMouseHook(state);
    EXPECT_EQ(fake.mouse.heldCount(), 1u) << "the next installation tries again";
}

using Kind = DesktopMouseEvent::Kind;
constexpr DesktopMouseEvent kMiddlePress{Kind::Press, MouseButton::Middle};

// Time is measured from the end of start-up, then from the last toggle. A middle press toggles
// only once more than 500 ms have passed: at 500 nothing happens and at 501 it toggles. After that
// toggle, 1001 (500 ms later) does nothing and 1003 toggles. Other buttons and releases are
// ignored.
TEST_F(Hotkeys, MouseBossButtonTogglesAtMostOncePerHalfSecond) {
    start(fake::kResetHotkeySection);
    const int64_t started = fake.clock.now;
    struct Click {
        const char* label;
        int64_t at;  // ms after the end of start-up
        DesktopMouseEvent event;
        bool visibleAfter;
    } clicks[] = {
        {"500 ms after start-up is too soon", 500, kMiddlePress, true},
        {"501 ms toggles", 501, kMiddlePress, false},
        {"another button", 1200, {Kind::Press, MouseButton::Left}, false},
        {"the release", 1200, {Kind::Release, MouseButton::Middle}, false},
        {"500 ms after the toggle", 1001, kMiddlePress, false},
        {"502 ms after the toggle", 1003, kMiddlePress, true},
    };
    for (const Click& click : clicks) {
        // The panel is shown before each click so the check below sees whether that click hid it;
        // Boss clicks that come too soon hide it as well.
        fake.window.setControlVisible(Control::PanelBox, true);
        fake.clock.now = started + click.at;
        fake.mouse.event(click.event);
        EXPECT_EQ(fake.window.isVisible(), click.visibleAfter) << click.label;
        EXPECT_EQ(fake.window.isControlVisible(Control::PanelBox), click.event != kMiddlePress)
            << click.label << ": every Boss click hides the panel";
    }

    // Any button may be the Boss button; none switches it off.
    state.input.bossButton = MouseButton::Extra;
    fake.clock.now += 1000;
    fake.mouse.press(MouseButton::Extra);
    EXPECT_FALSE(fake.window.isVisible());
    // With no Boss button set, a middle press no longer toggles, and the reader stays hidden.
    state.input.bossButton = std::nullopt;
    fake.clock.now += 1000;
    fake.mouse.press(MouseButton::Middle);
    EXPECT_FALSE(fake.window.isVisible());
}

TEST_F(Hotkeys, WheelTurnsPagesOnlyWhileTheReaderIsActive) {
    start(fake::kResetHotkeySection);
    fake.window.setControlVisible(Control::PanelBox, true);
    // Without a book, a wheel notch only hides the panel.
    fake.mouse.wheel(WheelNotch::Away);
    EXPECT_FALSE(fake.window.isControlVisible(Control::PanelBox)) << "no book: the panel goes";

    openPages(6);
    // The active window's class must equal "Pagora" exactly. Away goes back a page and toward goes
    // forward, clamped at 1 and 6. Only a change of page switches the panel to Chapters.
    struct Notch {
        const char* label;
        Text activeClass;
        WheelNotch notch;
        int32_t fromPage, expectedPage;
        PanelMode expectedMode;
    } notches[] = {
        {"away on page 1", "Pagora", WheelNotch::Away, 1, 1, PanelMode::BookmarkHistory},
        {"away on page 5", "Pagora", WheelNotch::Away, 5, 4, PanelMode::Chapters},
        {"toward on page 5", "Pagora", WheelNotch::Toward, 5, 6, PanelMode::Chapters},
        {"toward on the last page", "Pagora", WheelNotch::Toward, 6, 6, PanelMode::BookmarkHistory},
        {"another program in front", "XTerm", WheelNotch::Toward, 3, 3, PanelMode::BookmarkHistory},
        {"a class that only starts alike", "Pagora2", WheelNotch::Toward, 3, 3,
         PanelMode::BookmarkHistory},
    };
    for (const Notch& n : notches) {
        // Each notch starts from its own page with the panel set to history, so a changed mode can
        // only come from the notch.
        ASSERT_TRUE(drawPage(state, n.fromPage));
        state.panel.mode = PanelMode::BookmarkHistory;
        fake.mouse.activeClass = n.activeClass;
        fake.mouse.wheel(n.notch);
        EXPECT_EQ(state.book.currentPage, n.expectedPage) << n.label;
        EXPECT_EQ(state.panel.mode, n.expectedMode) << n.label;
    }
}

TEST(BossButton, NumberedAsPagoraIniNumbersIt) {
    // The number of the button's press; anything else is no button, and no
    // button is written as 0.
    struct Case {
        int64_t number;
        std::optional<MouseButton> button;
    } cases[] = {{513, MouseButton::Left},
                 {516, MouseButton::Right},
                 {519, MouseButton::Middle},
                 {523, MouseButton::Extra},
                 {0, std::nullopt},
                 {520, std::nullopt} /* middle release */,
                 {522, std::nullopt} /* wheel */,
                 {-519, std::nullopt}};
    // Only numbers that name a button are checked on the way back, since several numbers give no
    // button.
    for (const Case& c : cases) {
        EXPECT_EQ(bossButtonOfNumber(c.number), c.button) << c.number;
        if (c.button) {
            EXPECT_EQ(numberOfBossButton(c.button), c.number);
        }
    }
    EXPECT_EQ(numberOfBossButton(std::nullopt), 0);
}

// The cases show masks 1, 2 and 4 named Ctrl, Shift and Alt, joined in that order, with "+" before
// the key name; 3 with key 112 gives "Ctrl+Shift+F1". An unnamed key adds nothing. A nonzero mask
// with no named bits, such as 8 or −1, still gives the "+".
TEST(KeyNames, TablesAndCombinations) {
    struct Case {
        int32_t keyCode, modifiers;
        const char* expected;
    } cases[] = {
        {112, 3, "Ctrl+Shift+F1"},
        {192, 0, "`"},
        {17, 1, "Ctrl+Ctrl"},
        {93, 4, "Alt+"},
        {93, 0, ""},
        {48, 0, "0"},
        {57, 0, "9"},
        {65, 7, "Ctrl+Shift+Alt+A"},
        {90, 5, "Ctrl+Alt+Z"},
        {127, 6, "Shift+Alt+F16"},
        {128, 0, ""},
        {3, 2, "Shift+Break"},
        {20, 0, "Caps Lock"},
        {160, 0, "左Shift"},
        {163, 0, "右Ctrl"},
        {222, 0, "'"},
        {50, 8, "+2"},
        {0, 0, ""},
        {-1, -1, "+"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkeyText(c.keyCode, c.modifiers), c.expected)
            << c.keyCode << " with " << c.modifiers;
    // modifierName gives nothing for 0 or for masks carrying other bits: 8, 9 and −1.
    for (int32_t mask : {0, 8, -1, 9}) EXPECT_EQ(modifierName(mask), "") << mask;

    // Every name of the table, none missing.
    int named = 0;
    // Codes −5 to 299 cover the whole table. 93 names are expected: 10 digits (48–57), 26 letters
    // (65–90), 16 function keys (112–127) and 41 others.
    for (int32_t code = -5; code < 300; ++code) named += !keyName(code).empty();
    EXPECT_EQ(named, 41 + 10 + 26 + 16);
}

}  // namespace
}  // namespace pagora
