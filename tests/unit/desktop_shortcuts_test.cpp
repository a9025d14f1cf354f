/*
 * Tests how the reader uses desktop global shortcuts in a Wayland session, all through a
 * FakeToolkit. desktopTrigger spells a key code and modifiers in the desktop's trigger syntax.
 * onMainWindowCreated asks once to bind the eight hotkey actions and keeps its X key grabs until
 * the desktop answers. A bind answer gives the grabs back and routes actions through
 * onDesktopShortcutActivated; a loss or refusal falls back to grabs according to the hotkey mode.
 * The settings window reports these states, and the fake's shortcuts and keys report back to a
 * ReaderApp.
 */
#include "settings/desktop_shortcuts.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "lifecycle/shutdown.h"
#include "settings/hotkeys.h"
#include "settings_window/settings_window.h"

namespace pagora {
namespace {

using fake::FakeForm;
using fake::FakeToolkit;

// Short names for the modifier flags used in the cases.
constexpr int32_t kCtrl = kModifierCtrl, kShift = kModifierShift, kAlt = kModifierAlt;

// Letters come out lower case ("k"), and modifiers come first in a fixed order. A key code of 0,
// or one that names no key, gives an empty trigger, so nothing is offered to the desktop.
TEST(DesktopTrigger, SpellsCombinationsInTheDesktopsSyntax) {
    const struct {
        int32_t keyCode, modifiers;
        const char* trigger;
    } cases[] = {
        {192, 0, "grave"},
        {49, kAlt, "ALT+1"},
        {112, kCtrl | kShift, "CTRL+SHIFT+F1"},
        {75, kCtrl | kAlt, "CTRL+ALT+k"},
        {65, kModifierWin, "LOGO+a"},
        {33, 0, "Prior"},
        {96, kShift, "SHIFT+KP_0"},
        {135, 0, "F24"},
        {0, kAlt, ""},  // no key: nothing to offer
        {250, 0, ""},   // a code that names no key
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopTrigger(c.keyCode, c.modifiers), c.trigger)
            << c.keyCode << " with " << c.modifiers;
}

// A started reader in a Wayland session, the desktop's shortcuts reporting to
// its own event routing.
class WaylandSession : public ::testing::Test {
  protected:
    // The settings file, the Wayland flag and both receivers are set before onMainWindowCreated,
    // which asks for the binds and takes the grabs. Extra lines appended to the hotkey section
    // change the mode.
    void start(const std::string& extra = "") {
        fake.writeFile("Pagora.ini", std::string(fake::kResetHotkeySection) + extra);
        fake.shortcuts.wayland = true;
        fake.shortcuts.receiver = &app;
        fake.keys.receiver = &app;
        onMainWindowCreated(state);
    }

    // Only valid after at least one bind request.
    const std::vector<ShortcutRequest>& lastBind() const { return fake.shortcuts.binds.back(); }

    // The script runs against the form when the fake dialog shows it.
    void open(std::function<void(FakeForm&, FormEvents&)> user = {}) {
        fake.dialogs.formScript = std::move(user);
        openSettingsWindow(state);
    }

    // Declared in this order because members are built in declaration order: state takes
    // fake.toolkit() and app takes state.
    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    ReaderApp app{state, std::nullopt};
};

// Outside Wayland: no bind request, eight X grabs, the middle-button Boss choice enabled and the
// settings window at its usual height.
TEST(DesktopShortcutsOutsideWayland, AreNeverAskedFor) {
    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    fake.writeFile("Pagora.ini", fake::kResetHotkeySection);
    onMainWindowCreated(state);
    EXPECT_TRUE(fake.shortcuts.binds.empty());
    EXPECT_EQ(fake.keys.heldCount(), 8u);
    fake.dialogs.formScript = [](FakeForm& form, FormEvents&) {
        EXPECT_TRUE(form.enabled(kMouseBossCheck));
    };
    openSettingsWindow(state);
    EXPECT_EQ(fake.dialogs.forms.back().height, settingsForm().height)
        << "the window as on any X11 desktop";
}

TEST_F(WaylandSession, StartUpAsksOnceForEveryCombinationAndKeepsTheXGrabsMeanwhile) {
    start();
    ASSERT_EQ(fake.shortcuts.binds.size(), 1u);
    // The ids in the order the bind request must list them, with the triggers from the reset
    // hotkey section.
    const std::pair<const char*, const char*> expected[] = {
        {"boss", "grave"},         {"previous-page", "ALT+1"}, {"next-page", "ALT+2"},
        {"transparency", "ALT+3"}, {"add-bookmark", "ALT+4"},  {"bookmark-history", "ALT+5"},
        {"find-next", "ALT+6"},    {"find-previous", "ALT+7"}};
    ASSERT_EQ(lastBind().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(lastBind()[i].id, expected[i].first);
        EXPECT_EQ(lastBind()[i].preferredTrigger, expected[i].second);
        EXPECT_FALSE(lastBind()[i].description.empty());
    }
    EXPECT_EQ(state.desktopShortcuts.status, DesktopShortcutsStatus::Asking);
    EXPECT_EQ(fake.keys.heldCount(), 8u) << "the X grabs serve until the desktop answers";

    // Saving the same combinations must not send a second request while the first is unanswered.
    registerAllHotkeys(state);
    EXPECT_EQ(fake.shortcuts.binds.size(), 1u) << "the same combinations are not asked again";
}

TEST_F(WaylandSession, BoundShortcutsReplaceTheXGrabsAndRunTheirActions) {
    start();
    ASSERT_EQ(fake::openBookOfPages(fake, state, 3), 3);
    fake.shortcuts.answerLastBind();
    EXPECT_EQ(state.desktopShortcuts.status, DesktopShortcutsStatus::Bound);
    EXPECT_EQ(fake.keys.heldCount(), 0u) << "every X grab given back";
    // Alt with code 50, the next-page combination, is no longer caught by X.
    EXPECT_FALSE(fake.keys.press(kAlt, 50));

    app.onDesktopShortcutActivated("next-page");
    EXPECT_EQ(state.book.currentPage, 2);
    app.onDesktopShortcutActivated("boss");
    EXPECT_FALSE(fake.window.isVisible());
    app.onDesktopShortcutActivated("boss");
    EXPECT_TRUE(fake.window.isVisible());
    // An unknown or empty id does nothing; the page stays at 2.
    app.onDesktopShortcutActivated("no-such-shortcut");
    app.onDesktopShortcutActivated("");
    EXPECT_EQ(state.book.currentPage, 2);

    registerAllHotkeys(state);  // a save with the same combinations
    EXPECT_EQ(fake.keys.heldCount(), 0u) << "no X grab for what the desktop holds";

    // Shutting down releases the desktop session exactly once.
    shutDown(state);
    EXPECT_EQ(fake.shortcuts.releases, 1);
}

// In local mode (全局热键=假), only Boss acts while the window is inactive; after activation the other
// shortcuts work and no X grab is taken for them.
TEST_F(WaylandSession, InLocalModeOnlyBossRunsWhileTheReaderIsNotActive) {
    start("全局热键=假\r\n");
    ASSERT_EQ(fake::openBookOfPages(fake, state, 3), 3);
    fake.shortcuts.answerLastBind();
    app.onDesktopShortcutActivated("next-page");
    EXPECT_EQ(state.book.currentPage, 1);
    app.onDesktopShortcutActivated("boss");
    EXPECT_FALSE(fake.window.isVisible());
    app.onMainWindowActivated();
    EXPECT_EQ(fake.keys.heldCount(), 0u) << "activation takes no X grab the desktop holds";
    app.onDesktopShortcutActivated("next-page");
    EXPECT_EQ(state.book.currentPage, 2);
}

// After each kind of loss, the status is FellBack. Global mode takes back all eight grabs, while
// local mode while inactive holds only one, the Boss key that is pressed below.
TEST(WaylandSessionLoss, EveryLossFallsBackToTheXGrabsAsTheModeWants) {
    const struct {
        const char* label;
        ShortcutsLoss loss;
        bool bound;        // lost after a bind, or while asking
        const char* mode;  // the hotkey mode's line
        size_t xGrabs;     // held afterwards
    } cases[] = {
        {"closed by the desktop", ShortcutsLoss::Closed, true, "", 8},
        {"the bus went away", ShortcutsLoss::BusLost, true, "", 8},
        {"the service failed", ShortcutsLoss::Failed, false, "", 8},
        {"no service", ShortcutsLoss::NotOffered, false, "", 8},
        {"refused, local mode, inactive", ShortcutsLoss::Refused, true, "全局热键=假\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeToolkit fake;
        ReaderState state{fake.toolkit()};
        ReaderApp app{state, std::nullopt};
        fake.writeFile("Pagora.ini", std::string(fake::kResetHotkeySection) + c.mode);
        fake.shortcuts.wayland = true;
        fake.shortcuts.receiver = &app;
        fake.keys.receiver = &app;
        onMainWindowCreated(state);
        // Some losses follow a bind and others come while still asking, as each case says.
        if (c.bound) fake.shortcuts.answerLastBind();
        app.onDesktopShortcutsLost(c.loss);
        EXPECT_EQ(state.desktopShortcuts.status, DesktopShortcutsStatus::FellBack);
        EXPECT_EQ(fake.keys.heldCount(), c.xGrabs);
        EXPECT_TRUE(fake.keys.press(0, 192)) << "Boss by its X grab";
        EXPECT_FALSE(fake.window.isVisible());
        app.onDesktopShortcutActivated("boss");
        EXPECT_FALSE(fake.window.isVisible()) << "the lost session's presses are ignored";
        // A bind answer arriving after the fallback must not give the grabs back.
        fake.shortcuts.answerLastBind();
        EXPECT_EQ(fake.keys.heldCount(), c.xGrabs) << "a late answer changes nothing";
        EXPECT_NE(desktopShortcutsStatusLine(state).find("热键只在X程序有焦点时有效"),
                  std::string::npos);

        // A save starts a new request, so the fake records two bind requests.
        registerAllHotkeys(state);  // a save asks again
        EXPECT_EQ(fake.shortcuts.binds.size(), 2u);
    }
}

// Under Wayland without desktop shortcuts, a window hidden by an X grab can be unreachable from
// other programs. So the first hide shows a note on how to bring it back, and the settings window
// shows the same line; there is no note when the desktop holds Boss or under X11.
TEST(WayBack, AReaderHiddenByAKeyOnlyXSeesIsToldOnceHowToBringItBack) {
    const struct {
        const char* label;
        bool wayland;
        bool desktopHoldsBoss;
        bool wayBack;  // the note and the settings window's line
    } cases[] = {
        {"Wayland, no desktop shortcuts", true, false, true},
        {"Wayland, the desktop holds Boss", true, true, false},
        {"X11", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeToolkit fake;
        ReaderState state{fake.toolkit()};
        ReaderApp app{state, std::nullopt};
        fake.writeFile("Pagora.ini", fake::kResetHotkeySection);
        fake.shortcuts.wayland = c.wayland;
        fake.shortcuts.receiver = &app;
        fake.keys.receiver = &app;
        onMainWindowCreated(state);
        if (c.wayland && c.desktopHoldsBoss) fake.shortcuts.answerLastBind();
        if (c.wayland && !c.desktopHoldsBoss) app.onDesktopShortcutsLost(ShortcutsLoss::NotOffered);
        const size_t before = fake.dialogs.messages.size();
        const auto boss = [&] {
            if (c.desktopHoldsBoss)
                app.onDesktopShortcutActivated("boss");
            else
                fake.keys.press(0, 192);
        };

        boss();
        ASSERT_FALSE(fake.window.isVisible());
        // The bool adds 0 or 1 to the message count.
        ASSERT_EQ(fake.dialogs.messages.size(), before + c.wayBack);
        if (c.wayBack) {
            const Text& note = fake.dialogs.messages.back().text;
            EXPECT_NE(note.find("托盘图标"), std::string::npos) << note;
            EXPECT_NE(note.find("再次运行 pagora"), std::string::npos) << note;
            EXPECT_NE(note.find("快捷键设置"), std::string::npos) << note;
        }
        // A second start of the program shows the hidden window again.
        app.onStartedAgain();
        EXPECT_TRUE(fake.window.isVisible()) << "a second start shows it";
        boss();
        EXPECT_FALSE(fake.window.isVisible());
        EXPECT_EQ(fake.dialogs.messages.size(), before + c.wayBack) << "the note comes once";
        EXPECT_EQ(wayBackLine(state).empty(), !c.wayBack);
        if (c.wayland) {
            fake.dialogs.formScript = [&](FakeForm& form, FormEvents&) {
                EXPECT_EQ(form.text(kWayBack), wayBackLine(state)) << "系统设置 says so";
            };
            openSettingsWindow(state);
        }
    }
}

TEST_F(WaylandSession, ADesktopThatBindsNothingRefuses) {
    start();
    // Every id answered with an empty trigger counts as a refusal, not a bind.
    fake.shortcuts.answerLastBind({{"boss", ""},
                                   {"previous-page", ""},
                                   {"next-page", ""},
                                   {"transparency", ""},
                                   {"add-bookmark", ""},
                                   {"bookmark-history", ""},
                                   {"find-next", ""},
                                   {"find-previous", ""}});
    EXPECT_EQ(state.desktopShortcuts.status, DesktopShortcutsStatus::FellBack);
    EXPECT_EQ(state.desktopShortcuts.loss, ShortcutsLoss::Refused);
    EXPECT_EQ(fake.keys.heldCount(), 8u);
}

TEST_F(WaylandSession, TheSettingsWindowShowsWhatTheDesktopBoundChangedAndRefused) {
    start();
    open([&](FakeForm& form, FormEvents&) {
        EXPECT_FALSE(form.enabled(kMouseBossCheck)) << "the middle button cannot work here";
        EXPECT_TRUE(form.checked(kMouseBossCheck)) << "the saved choice stays";
        EXPECT_FALSE(form.text(kMouseBossReason).empty());
        EXPECT_EQ(form.text(kShortcutsStatus), "正在向桌面申请全局快捷键……");
    });
    // Under Wayland the window is taller than the usual form, to hold the shortcuts status.
    EXPECT_GT(fake.dialogs.forms.back().height, 270);

    // The desktop binds Boss elsewhere and refuses the transparency hotkey.
    fake.shortcuts.answerLastBind({{"boss", "Ctrl+Alt+B"}, {"transparency", ""}});
    EXPECT_EQ(fake.keys.heldCount(), 1u) << "the refused one keeps its X grab";
    EXPECT_NE(state.input.hotkeys[size_t(HotkeyAction::Transparency)].hotkeyId, 0);
    open([&](FakeForm& form, FormEvents& events) {
        EXPECT_EQ(form.text(kEditBoss), "Ctrl+Alt+B");
        EXPECT_EQ(form.at(kEditBoss).textColor, kChangedTextColor);
        EXPECT_EQ(form.text(kEditNextPage), "ALT+2");
        EXPECT_EQ(form.at(kEditNextPage).textColor, 0u);
        EXPECT_EQ(form.at(kEditTransparency).textColor, kTakenTextColor);
        const Text status = form.text(kShortcutsStatus);
        EXPECT_NE(status.find("蓝色为桌面改过的"), std::string::npos) << status;
        EXPECT_NE(status.find("红色为桌面拒绝的"), std::string::npos) << status;
        // A new combination for the next page, saved: asked for anew.
        events.onGotFocus(form, kEditNextPage);
        // Key code 78 with Ctrl+Alt becomes "CTRL+ALT+n", the next-page entry at index 2 of the
        // new request.
        events.onKeyPressed(form, kEditNextPage, 78, kCtrl | kAlt);
        events.onClicked(form, kSaveButton);
    });
    ASSERT_EQ(fake.shortcuts.binds.size(), 2u);
    EXPECT_EQ(lastBind()[2].preferredTrigger, "CTRL+ALT+n");
    // The greyed-out middle-button choice is written back unchanged.
    EXPECT_NE(fake.readFile("Pagora.ini").find("RJ_鼠标中键=519\r\n"), std::string::npos)
        << "the greyed-out choice is saved as it was";

    // The desktop now binds all six, the transparency hotkey included.
    fake.shortcuts.answerLastBind();
    EXPECT_EQ(fake.keys.heldCount(), 0u);
    open([&](FakeForm& form, FormEvents&) {
        EXPECT_EQ(form.text(kShortcutsStatus), "全局快捷键由桌面绑定");
    });

    // The desktop closes the session: the window says so.
    app.onDesktopShortcutsLost(ShortcutsLoss::Closed);
    open([&](FakeForm& form, FormEvents&) {
        EXPECT_EQ(form.text(kShortcutsStatus), "桌面关闭了快捷键会话，热键只在X程序有焦点时有效");
        // After the loss, the Boss field shows the reader's own combination again instead of the
        // desktop's Ctrl+Alt+B.
        EXPECT_EQ(form.text(kEditBoss), "`") << "the reader's own combination again";
    });
}

}  // namespace
}  // namespace pagora
