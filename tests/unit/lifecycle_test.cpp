/*
 * Tests start-up and shut-down on a reader started against the fake toolkit. shutDown removes the
 * tray icon, writes Bookmark.lst, releases the mouse hook and unregisters hotkeys before the
 * window is destroyed. Leaving from the menu followed by a late close destroys the window only
 * once. Of the tray clicks, the left one shows the window, the context one opens the menu, and a
 * double click does neither.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "fake/fake_toolkit.h"
#include "lifecycle/shutdown.h"
#include "lifecycle/tray.h"
#include "view/mouse_navigation.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.writeFile("Pagora.ini", "[字体]\r\n");
        onMainWindowCreated(state);
    }
    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
};

TEST_F(Lifecycle, TrayIconFromStartUpUntilShutDown) {
    EXPECT_EQ(fake.window.trayTip, Text("By Kivo"));
    bool trayGoneFirst = false, fileWrittenFirst = false;
    // onDestroy runs as the window is destroyed, so the values captured here record which
    // shut-down steps had already happened.
    fake.window.onDestroy = [&] {
        trayGoneFirst = !fake.window.hasTrayIcon();
        fileWrittenFirst = fake.files.exists(fake.path("Bookmark.lst"));
    };
    shutDown(state);
    EXPECT_EQ(fake.window.destroyed, 1);
    EXPECT_TRUE(trayGoneFirst) << "the tray icon goes first, the window last";
    EXPECT_TRUE(fileWrittenFirst) << "Bookmark.lst is written before the window goes";
    EXPECT_EQ(state.input.mouseHookHandle, 0);
    EXPECT_FALSE(state.input.hotkeysRegistered);
}

TEST_F(Lifecycle, EveryWayOutShutsDownOnce) {
    exitFromMenu(state);
    // A second shutDown must do nothing, so destroyed stays at 1.
    shutDown(state);  // the window manager's close arriving afterwards
    EXPECT_EQ(fake.window.destroyed, 1);
    EXPECT_FALSE(fake.events.exitCode) << "the menu ends the program with its window";
}

TEST_F(Lifecycle, TrayEvents) {
    int shown = 0;
    const auto show = [&] { ++shown; };
    onTrayEvent(fake.window, TrayClick::Context, show);
    EXPECT_EQ(fake.window.contextMenus, 1);
    EXPECT_EQ(shown, 0) << "the menu opens while the window stays as it is";
    // A double click neither shows the window nor opens another menu.
    onTrayEvent(fake.window, TrayClick::Double, show);
    EXPECT_EQ(shown, 0);
    onTrayEvent(fake.window, TrayClick::Left, show);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(fake.window.contextMenus, 1);
}

}  // namespace
}  // namespace pagora
