#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "toolkit/platform.h"
#include "toolkit/posix/posix_files.h"
#include "toolkit/qt/portal_shortcuts.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/qt_dialogs.h"
#include "toolkit/qt/qt_main_window.h"
#include "toolkit/qt/qt_services.h"
#include "toolkit/qt/qt_text_measurer.h"
#include "toolkit/x11/desktop_input.h"

namespace pagora::qt {

class MainWidget;
class SessionSignals;

// The platform on Qt and X11. Construct it after the QApplication and before
// the first window; it names the application "Pagora" (the X11 class of its
// windows) and sets up the fonts. UI thread only.
class QtPlatform : public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    Toolkit& toolkit() override { return toolkit_; }
    void createMainWindow(ReaderEvents& events) override;
    int runEventLoop() override;

    // The main window's widget, nullptr before createMainWindow.
    MainWidget* mainWidget() const { return widget_.get(); }

    // A later start of the program, with the book it hands over (empty: none):
    // reported as that start, then the book as a dropped file. Before the
    // main window's created event has run, only the book is kept, for then.
    void openHandedBook(const Text& path);

    // The display went away while the reader runs, and Qt is about to end
    // the process: the reader is told, once.
    void displayLost();
    // Loads the font database on a thread of its own while the window is
    // made: for a start that draws a book's page before the window shows.
    void loadFontsAhead();

  private:
    // The window is going, whoever asked: the reader shuts down (once), and
    // the loop ends with it.
    void endFromOutside();

    ReaderEvents* events_ = nullptr;
    QtCanvas canvas_{400, 500};
    QtMainWindow window_;
    QtDialogs dialogs_;
    QtTimers timers_;
    QtEventLoop loop_;
    SystemClock clock_;
    PosixFiles files_;
    QtTextMeasurer measurer_;
    x11::DesktopInput input_;
    PortalShortcuts shortcuts_;
    Toolkit toolkit_;
    std::unique_ptr<MainWidget> widget_;
    bool created_ = false;
    std::vector<Text> handedBooks_;  // arrived before the created event ended
    std::unique_ptr<SessionSignals> signals_;
    std::thread fontLoader_;
};

}  // namespace pagora::qt
