#pragma once
#include <optional>

#include "toolkit/main_window.h"
#include "toolkit/qt/panel_controls.h"

namespace pagora::qt {

class MainWidget;

// The MainWindow contract on the Qt main window. Before the window exists
// (and after it is gone) every call does nothing and reads give 0 or empty.
class QtMainWindow : public MainWindow {
  public:
    void attach(MainWidget* widget);

    int width() const override;
    int height() const override;
    void setSize(int width, int height) override;
    void setMinimumSize(int width, int height) override;
    void resizeInteractively() override;
    Point position() const override;
    Point screenSize() const override;
    std::vector<Rect> screenRects() const override;
    void move(int x, int y) override;
    void setTitle(const Text& title) override;
    Text title() const override;
    void setVisible(bool visible) override;
    bool isVisible() const override;
    void destroy() override;
    void setAlwaysOnTop(bool onTop) override;
    bool alwaysOnTop() const override;
    void setBackgroundColor(Color color) override;
    void setLayering(Color key, int alpha) override;
    void setEdgeStrip(int x, int y, int width, int height) override;
    void setControlVisible(Control control, bool visible) override;
    bool isControlVisible(Control control) const override;
    void setControlGeometry(Control control, int x, int y, int width, int height) override;
    ListSurface& panelBox() override { return panelBox_; }
    ScrollBar& panelBar() override { return panelBar_; }
    void setMenuCaption(MenuItem item, const Text& caption) override;
    Text menuCaption(MenuItem item) const override;
    void setMenuChecked(MenuItem item, bool checked) override;
    bool isMenuChecked(MenuItem item) const override;
    void setMenuVisible(MenuItem item, bool visible) override;
    bool isMenuVisible(MenuItem item) const override;
    Point cursorPosition() const override;
    int dragDistance() const override;
    void followLeftButton(const std::function<void(Point cursor)>& onMotion) override;
    bool startWindowMove() override;
    void popUpContextMenu() override;
    void showTrayIcon(const Text& tip) override;
    void removeTrayIcon() override;
    bool hasTrayIcon() const override;

  private:
    MainWidget* widget_ = nullptr;
    // The title as set: Qt's copy cannot give back a file name's bytes that
    // are not UTF-8.
    std::optional<Text> title_;
    QtPanelBox panelBox_;
    QtPanelBar panelBar_;
};

}  // namespace pagora::qt
