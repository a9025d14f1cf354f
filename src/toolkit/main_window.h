#pragma once
#include <functional>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/list_surface.h"
#include "toolkit/text.h"

namespace pagora {

// A rectangle in pixels: its top-left corner and its size.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The main window's child controls that the logic moves, shows or hides. Each
// keeps its form name as its object name (see controlName).
enum class Control { Canvas, PanelBox, ScrollBar };
const char* controlName(Control control);  // "画板1", "动画框1", ...

// The items of the context menu that carry an action.
enum class MenuItem {
    OpenBook,         // 打开小说
    AddBookmark,      // 增加书签
    BookmarkHistory,  // 书签历史
    JumpToPage,       // 页码跳转
    JumpToRatio,      // 比率跳转
    AutoTurn,         // 自动翻页
    AdjustWindow,     // 调整窗口
    Transparency,     // 取消透明
    Settings,         // 系统设置
    Exit,             // 退出软件
    // The submenu 文字编码: the encoding a book is read in.
    EncodingAuto,     // 自动
    EncodingGbk,      // GBK
    EncodingGb18030,  // GB18030
    EncodingBig5,     // Big5
    EncodingUtf8,     // UTF-8
    EncodingUtf16Le,  // UTF-16LE
    EncodingUtf16Be,  // UTF-16BE
    Find,             // 查找; also Ctrl+F while the main window is active
    // The submenu 章节规则: 自动, then one item per place in the list of
    // chapter rules (shown while a rule that is on fills it).
    ChapterRuleAuto,  // 自动
    ChapterRule1,
    ChapterRule2,
    ChapterRule3,
    ChapterRule4,
    ChapterRule5,
    ChapterRule6,
    ChapterRule7,
    ChapterRule8,
    ChapterRulesWindow,  // 编辑规则
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The frameless main window "Pagora". Sizes and positions are screen pixels.
// UI thread only.
class MainWindow {
  public:
    virtual ~MainWindow() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Resizes the window; the canvas follows it.
    virtual void setSize(int width, int height) = 0;
    // The smallest size the window may take, by whatever means it is resized.
    virtual void setMinimumSize(int width, int height) = 0;
    // Lends the window a sizing frame for one interactive resize from its
    // bottom-right corner and returns when the user has ended it (Esc keeps
    // the old size); the frame is gone afterwards.
    virtual void resizeInteractively() = 0;
    virtual Point position() const = 0;
    // Width and height of the screen the window is on; {0, 0} when unknown.
    virtual Point screenSize() const { return {0, 0}; }
    // The screens (monitors) as they are now, in screen pixels; empty when
    // unknown.
    virtual std::vector<Rect> screenRects() const { return {}; }
    // Moves the window's top-left corner to exactly (x, y), also to places
    // where most of it is off the screen; the window stays activatable.
    virtual void move(int x, int y) = 0;
    virtual void setTitle(const Text& title) = 0;
    virtual Text title() const = 0;
    // Shown, the window takes no focus from the program the user works in.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Destroys the window. The program ends once it is gone; the reader is
    // not told again (no onMainWindowWillBeDestroyed).
    virtual void destroy() = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool alwaysOnTop() const = 0;
    virtual void setBackgroundColor(Color color) = 0;
    // The colour key and overall opacity: pixels of exactly `key` are neither
    // shown nor hit; alpha 0 hides the whole window and lets every click
    // through, 255 shows it normally.
    virtual void setLayering(Color key, int alpha) = 0;
    // While the window is hidden at a screen edge, the strip of it left on
    // the screen, in window pixels (an empty one while it is not hidden).
    // Where the pointer is seen only over the program's own windows (an X11
    // program in a Wayland session), the strip then takes the pointer
    // whatever the page shows there, so that a touch of it is seen.
    virtual void setEdgeStrip(int x, int y, int width, int height) = 0;

    virtual void setControlVisible(Control control, bool visible) = 0;
    virtual bool isControlVisible(Control control) const = 0;
    virtual void setControlGeometry(Control control, int x, int y, int width, int height) = 0;
    // The side panel's box and scroll bar; they live as
    // long as the window object.
    virtual ListSurface& panelBox() = 0;
    virtual ScrollBar& panelBar() = 0;

    virtual void setMenuCaption(MenuItem item, const Text& caption) = 0;
    virtual Text menuCaption(MenuItem item) const = 0;
    // A check mark beside the item (the encoding in use); none at first.
    virtual void setMenuChecked(MenuItem item, bool checked) = 0;
    virtual bool isMenuChecked(MenuItem item) const = 0;
    // Shows or hides the item in its menu; every item shows at first.
    virtual void setMenuVisible(MenuItem item, bool visible) = 0;
    virtual bool isMenuVisible(MenuItem item) const = 0;

    // Cursor position in screen pixels.
    virtual Point cursorPosition() const = 0;
    // How far the pointer must move with a button down (in pixels, x and y
    // distances summed) before that counts as a drag rather than a click.
    virtual int dragDistance() const = 0;
    // Follows the left button that is down now: calls `onMotion` with the
    // cursor position each time the pointer moves while the button is down,
    // and returns once the button has been released (at once when it is up
    // already). Pending events run meanwhile.
    virtual void followLeftButton(const std::function<void(Point cursor)>& onMotion) = 0;
    // Hands the window to the window manager's move, which follows the
    // pointer until the left button is released (motions are then no longer
    // reported). False when there is no window manager to do it.
    virtual bool startWindowMove() = 0;
    // Pops up the context menu at the cursor; a chosen item arrives as
    // ReaderEvents::onMenuItem.
    virtual void popUpContextMenu() = 0;

    // The window's icon in the system tray, with its tip; its clicks arrive
    // as ReaderEvents::onTrayEvent. Without a tray nothing shows and nothing
    // is reported.
    virtual void showTrayIcon(const Text& tip) = 0;
    virtual void removeTrayIcon() = 0;
    virtual bool hasTrayIcon() const = 0;
};

// Lets the user drag `window` with the left button that is down now; returns
// once the button has been released. The window moves only after the pointer
// has gone dragDistance() from where it was pressed: a click never asks the
// window manager for a move (under some of them a move holds up the drawing
// of other clients until well after the release, so a click's page would show
// late). The window manager moves the window when there is one, otherwise it
// follows the pointer from here.
void dragWithLeftButton(MainWindow& window);

}  // namespace pagora
