#pragma once
// The toolkit realised in memory for unit tests: records what is drawn and
// answers boxes and dialogs from a script.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/events.h"
#include "toolkit/form_layout.h"
#include "toolkit/posix/posix_files.h"
#include "toolkit/toolkit.h"

namespace pagora::fake {

struct DrawCall {
    int x = 0;
    int y = 0;
    Text text;
    FontSpec font;
    Color color = 0;
};

class FakeCanvas : public Canvas {
  public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    void clear() override;
    void drawText(int x, int y, const Text& text) override;
    void setFont(const FontSpec& font) override { font_ = font; }
    FontSpec font() const override { return font_; }
    void setTextColor(Color color) override { textColor_ = color; }
    Color textColor() const override { return textColor_; }
    void setBackgroundColor(Color color) override { background_ = color; }
    Color backgroundColor() const override { return background_; }
    // The size, the background and what was drawn since the last clear.
    std::string pixels() const override;
    bool setPixels(std::string_view bytes) override;

    void resize(int w, int h) { width_ = w, height_ = h; }
    // What was drawn since the last clear.
    const std::vector<DrawCall>& draws() const { return draws_; }
    int clearCount() const { return clears_; }
    // Calls of drawText since the start, and canvases put back by setPixels.
    int textDrawCount() const { return textDraws_; }
    int restoreCount() const { return restores_; }
    // The draw call whose text is `text`, or nullptr.
    const DrawCall* find(const Text& text) const;

  private:
    int width_ = kFormRect.width, height_ = kFormRect.height;
    FontSpec font_{"宋体", 9, false};
    Color textColor_ = 0;
    Color background_ = 0xFFFFFF;
    std::vector<DrawCall> draws_;
    int clears_ = 0;
    int textDraws_ = 0;
    int restores_ = 0;
};

struct ListDraw {
    int x = 0;
    int y = 0;
    Text text;
    Color color = 0;
    int angle = 0;  // tenths of a degree
};

// The panel box: records what is written since the last clear, and its objects.
class FakeListSurface : public ListSurface {
  public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    void clear() override;
    void drawText(int x, int y, const Text& text) override;
    // 8 px per ASCII byte, 16 px per two-byte character (as FakeMeasurer).
    int textWidth(const Text& text) const override;
    void setTextColor(Color color) override { color_ = color; }
    Color textColor() const override { return color_; }
    void setFontAngle(int tenths) override { angle_ = tenths; }
    int fontAngle() const override { return angle_; }
    int createObject(const Picture& picture, int transparencyPercent, int x, int y,
                     bool visible) override;
    void moveObject(int id, int x, int y) override;
    void setObjectVisible(int id, bool visible) override;

    struct Object {
        Picture picture;
        int transparency = 0;
        int x = 0, y = 0;
        bool visible = false;
    };
    void resize(int w, int h) { width_ = w, height_ = h; }
    const std::vector<ListDraw>& draws() const { return draws_; }
    int clearCount() const { return clears_; }
    std::vector<Object> objects;  // id k is objects[k - 1]

  private:
    int width_ = 200, height_ = 450;
    Color color_ = 0;
    int angle_ = 0;
    std::vector<ListDraw> draws_;
    int clears_ = 0;
};

class FakeScrollBar : public ScrollBar {
  public:
    int minimum() const override { return 0; }
    int maximum() const override { return maximum_; }
    bool setMaximum(int maximum) override;
    int position() const override { return position_; }
    void setPosition(int position) override;
    void redraw() override { ++redraws; }

    int redraws = 0;
    int positionEvents = 0;  // position-changed events raised
    std::function<void()> onPositionChanged;

  private:
    void changeTo(int position);
    int maximum_ = 100;
    int position_ = 0;
};

class FakeWindow : public MainWindow {
  public:
    explicit FakeWindow(FakeCanvas& canvas) : canvas_(canvas) {}
    int width() const override { return canvas_.width(); }
    int height() const override { return canvas_.height(); }
    void setSize(int w, int h) override;
    void setMinimumSize(int w, int h) override { minimumSize = {w, h}; }
    // The size the user drags to in the next interactive resize; none: Esc.
    void resizeInteractively() override;
    Point position() const override { return position_; }
    Point screenSize() const override { return screen; }
    // `screens`, or else one screen of the size `screen`.
    std::vector<Rect> screenRects() const override;
    void move(int x, int y) override { position_ = {x, y}; }
    void setTitle(const Text& title) override { title_ = title; }
    Text title() const override { return title_; }
    void setVisible(bool visible) override { visible_ = visible; }
    bool isVisible() const override { return visible_; }
    void destroy() override;
    void setAlwaysOnTop(bool onTop) override;
    bool alwaysOnTop() const override { return onTop_; }
    void setBackgroundColor(Color color) override { background_ = color; }
    void setLayering(Color key, int alpha) override { layerKey = key, layerAlpha = alpha; }
    void setEdgeStrip(int x, int y, int w, int h) override { edgeStrip = {x, y, w, h}; }
    void setControlVisible(Control c, bool visible) override { controlVisible_[c] = visible; }
    bool isControlVisible(Control c) const override;
    void setControlGeometry(Control c, int x, int y, int w, int h) override;
    ListSurface& panelBox() override { return box; }
    ScrollBar& panelBar() override { return bar; }
    void setMenuCaption(MenuItem item, const Text& caption) override { captions_[item] = caption; }
    Text menuCaption(MenuItem item) const override;
    void setMenuChecked(MenuItem item, bool checked) override { checked_[item] = checked; }
    bool isMenuChecked(MenuItem item) const override {
        return checked_.contains(item) && checked_.at(item);
    }
    void setMenuVisible(MenuItem item, bool visible) override { hidden_[item] = !visible; }
    bool isMenuVisible(MenuItem item) const override {
        return !hidden_.contains(item) || !hidden_.at(item);
    }
    Point cursorPosition() const override { return cursor; }
    int dragDistance() const override { return 10; }
    // Reports `pointerPath` (then empties it), then the release.
    void followLeftButton(const std::function<void(Point cursor)>& onMotion) override;
    bool startWindowMove() override;
    void popUpContextMenu() override { ++contextMenus; }
    void showTrayIcon(const Text& tip) override { trayTip = tip; }
    void removeTrayIcon() override { trayTip.reset(); }
    bool hasTrayIcon() const override { return trayTip.has_value(); }

    struct Geometry {
        int x, y, w, h;
    };
    std::map<Control, Geometry> geometry;
    Geometry edgeStrip{0, 0, 0, 0};  // as last told
    FakeListSurface box;
    FakeScrollBar bar;
    std::vector<bool> onTopHistory;  // every always-on-top change, in order
    Color layerKey = 0;
    int layerAlpha = -1;
    Color background_ = 0;
    Point cursor;
    Point screen{1920, 1080};
    std::vector<Rect> screens;
    // The pointer's way while the left button is down, for the next press.
    std::vector<Point> pointerPath;
    bool windowManager = true;  // whether startWindowMove succeeds
    int follows = 0;            // presses followed to their release
    int windowMoves = 0;        // moves asked of the window manager
    int contextMenus = 0;
    Point minimumSize;
    std::optional<Point> resizeTo;  // the next interactive resize's end; none: Esc
    int interactiveResizes = 0;
    std::optional<Text> trayTip;  // the tray icon's tip while it is shown
    int destroyed = 0;
    std::function<void()> onDestroy;  // runs as the window is destroyed

  private:
    FakeCanvas& canvas_;
    Point position_{50, 50};
    bool movedByWindowManager_ = false;
    Text title_ = "Pagora";
    bool visible_ = true;
    bool onTop_ = false;
    std::map<Control, bool> controlVisible_;
    std::map<MenuItem, Text> captions_;
    std::map<MenuItem, bool> checked_;
    std::map<MenuItem, bool> hidden_;
};

// An open form's controls in memory, set up from its description.
class FakeForm : public Form {
  public:
    explicit FakeForm(const FormSpec& spec);
    void setText(int control, const Text& text) override { at(control).text = text; }
    Text text(int control) const override { return at(control).text; }
    void setTextColor(int control, Color color) override { at(control).textColor = color; }
    void setChecked(int control, bool checked) override { at(control).checked = checked; }
    bool checked(int control) const override { return at(control).checked; }
    void setEnabled(int control, bool enabled) override { at(control).enabled = enabled; }
    bool enabled(int control) const override { return at(control).enabled; }
    void setCurrentRow(int control, int row) override;
    int currentRow(int control) const override { return at(control).row; }
    void setColor(int control, Color color) override { at(control).color = color; }
    Color color(int control) const override { return at(control).color; }
    void close() override { closed = true; }

    // What a user does: checking a box flips it before its click arrives.
    void click(FormEvents& events, int control);

    struct ControlState {
        Text text;
        Color textColor = 0;
        bool checked = false;
        bool enabled = true;
        int row = -1;
        int rowCount = 0;
        Color color = 0;
    };
    ControlState& at(int control);
    const ControlState& at(int control) const;
    bool closed = false;

  private:
    std::map<int, ControlState> controls_;
};

// Answers come from queues filled by the test; an empty queue answers as a
// user who presses Cancel (or OK for a plain message).
class FakeDialogs : public Dialogs {
  public:
    struct Message {
        Text text, title;
        MessageIcon icon;
        MessageButtons buttons;
    };
    struct Input {
        Text prompt, title, initial;
        bool numberMode;
        std::vector<Text> recent;  // what inputBoxWithRecent offered
    };
    MessageAnswer messageBox(const Text& text, const Text& title, MessageIcon icon,
                             MessageButtons buttons) override;
    std::optional<Text> inputBox(const Text& prompt, const Text& title, const Text& initial,
                                 bool numberMode) override;
    std::optional<Text> inputBoxWithRecent(const Text& prompt, const Text& title,
                                           const std::vector<Text>& recent,
                                           size_t mostChars) override;
    std::optional<Text> openFile(const OpenFileRequest& request) override;
    // Creates the form, runs `formScript` on it as the user, then reports its
    // destruction; the form as it was then stays in `lastForm`.
    void showForm(const FormSpec& form, FormEvents& events) override;

    std::vector<FormSpec> forms;
    std::function<void(FakeForm&, FormEvents&)> formScript;
    std::optional<FakeForm> lastForm;
    std::vector<Message> messages;
    std::vector<Input> inputs;
    std::vector<OpenFileRequest> openRequests;
    std::deque<MessageAnswer> messageAnswers;
    std::deque<std::optional<Text>> inputAnswers;
    std::deque<std::optional<Text>> openAnswers;
    std::function<void()> duringModal;  // runs inside every box, as events would

  private:
    std::optional<Text> answerInput(Input input);
};

class FakeTimers : public Timers {
  public:
    void setPeriod(TimerId timer, int periodMs) override;
    int period(TimerId timer) const override;
    int restarts(TimerId timer) const;

  private:
    std::map<TimerId, int> periods_;
    std::map<TimerId, int> restarts_;
};

class FakeEventLoop : public EventLoop {
  public:
    void processEvents() override;
    // Records the wait and lets pending events run once.
    void waitLettingEventsRun(int ms) override;
    void post(std::function<void()> task) override;
    void exit(int code) override { exitCode = code; }
    // Runs posted tasks until none is left (waiting for worker threads).
    void drain();

    int processed = 0;
    std::vector<int> waits;  // every wait, in milliseconds
    std::optional<int> exitCode;
    std::function<void()> onProcess;  // an event that arrives while events run

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::condition_variable posted_;
    friend class FakeToolkit;
};

class FakeClock : public Clock {
  public:
    int64_t uptimeMs() const override { return now; }
    LocalTime localTime() const override { return time; }
    int64_t now = 1000;
    LocalTime time{2026, 12, 12, 9, 30, 5};
};

// Hotkeys held in memory. A combination in `takenByOthers` is refused, as
// one held by another program; so is a key code outside 1..254.
class FakeKeyGrabs : public KeyGrabs {
  public:
    int32_t registerHotkey(int32_t modifiers, int32_t keyCode) override;
    void releaseHotkey(int32_t id) override;
    // A press of the combination anywhere on the desktop: its holder's id
    // reaches `receiver`. False when this program holds no such combination.
    bool press(int32_t modifiers, int32_t keyCode);
    // The combination id holds, if any.
    std::optional<std::pair<int32_t, int32_t>> combinationOf(int32_t id) const;
    size_t heldCount() const { return held_.size(); }

    ReaderEvents* receiver = nullptr;
    std::set<std::pair<int32_t, int32_t>> takenByOthers;  // (modifiers, keyCode)
    std::vector<int32_t> releases;                        // every id released, in order

  private:
    std::map<int32_t, std::pair<int32_t, int32_t>> held_;  // id -> (modifiers, keyCode)
    int32_t nextId_ = 0xC000;
};

// Files in a real folder that fail as a full disk or another user's files
// do: with `writesFail` nothing can be written (the files stay as they are),
// and the paths in `unreadable` are there but cannot be read.
class FaultyFiles : public PosixFiles {
  public:
    using PosixFiles::PosixFiles;
    std::unique_ptr<ReadableFile> openForReading(const Text& path) const override;
    std::optional<std::string> readAll(const Text& path) const override;
    bool replaceAll(const Text& path, std::string_view bytes) override;
    FileChange changeLocked(const Text& path, const FileBytesChange& change) override;
    FileFault lastFault() const override {
        return writesFail ? FileFault::Full : PosixFiles::lastFault();
    }

    bool writesFail = false;
    std::set<Text> unreadable;
};

// Mouse watches held in memory; `event` plays a desktop mouse event to each.
class FakeMouseWatch : public MouseWatch {
  public:
    int64_t install() override;
    void release(int64_t handle) override { held_.erase(handle); }
    Text activeWindowClass() const override { return activeClass; }
    void event(const DesktopMouseEvent& event);
    void press(MouseButton button) { event({DesktopMouseEvent::Kind::Press, button}); }
    void wheel(WheelNotch notch) {
        event({DesktopMouseEvent::Kind::Wheel, MouseButton::Left, notch});
    }
    size_t heldCount() const { return held_.size(); }

    ReaderEvents* receiver = nullptr;
    Text activeClass = "Pagora";
    bool refuse = false;  // install gives 0

  private:
    std::set<int64_t> held_;
    int64_t nextHandle_ = 100;
};

// The desktop's shortcuts in memory: records what the reader asks and lets a
// test answer as the desktop would. Not a Wayland session unless `wayland`.
class FakeDesktopShortcuts : public DesktopShortcuts {
  public:
    bool waylandSession() const override { return wayland; }
    void bind(const std::vector<ShortcutRequest>& shortcuts) override {
        binds.push_back(shortcuts);
    }
    void release() override { ++releases; }
    // The desktop binds every shortcut of the last request with the trigger it
    // asked for, except those in `triggers` (id -> the desktop's trigger; an
    // empty one is left unbound).
    void answerLastBind(const std::map<std::string, Text>& triggers = {});

    ReaderEvents* receiver = nullptr;
    bool wayland = false;
    std::vector<std::vector<ShortcutRequest>> binds;  // every request, in order
    int releases = 0;
};

// Advances: 8 px for an ASCII byte, 16 px for a two-byte character, in any
// font but `wideFace`, where both are twice as wide (so a test sees which
// face lines were broken in). Set `wideFace` before a load starts.
// Its widths are kept between runs under `identity` (and "wide" for that face).
class FakeMeasurer : public TextMeasurer {
  public:
    double advance(const FontSpec& font, std::string_view ch) const override {
        const double width = ch.size() >= 2 ? 16.0 : 8.0;
        return !wideFace.empty() && font.face == wideFace ? 2 * width : width;
    }
    Text fontIdentity(const FontSpec& font) const override {
        return !wideFace.empty() && font.face == wideFace ? identity + " wide" : identity;
    }
    Text wideFace;
    Text identity = "8 and 16 pixels";
};

// Everything in one place; its files live in a fresh temporary directory
// that is the run directory and is removed afterwards.
class FakeToolkit {
  public:
    FakeToolkit();
    ~FakeToolkit();
    Toolkit& toolkit() { return toolkit_; }
    // The same toolkit with another file service (a read-only or missing
    // folder, say).
    Toolkit withFiles(Files& other) {
        return {window, canvas,   dialogs, timers, events,   clock,
                other,  measurer, keys,    mouse,  shortcuts};
    }
    Text dir() const;                          // the run directory, as a Text
    Text path(const std::string& name) const;  // a file in it
    void writeFile(const std::string& name, std::string_view bytes) const;
    std::string readFile(const std::string& name) const;

    FakeCanvas canvas;
    FakeWindow window{canvas};
    FakeDialogs dialogs;
    FakeTimers timers;
    FakeEventLoop events;
    FakeClock clock;
    FakeMeasurer measurer;
    FakeKeyGrabs keys;
    FakeMouseWatch mouse;
    FakeDesktopShortcuts shortcuts;
    std::filesystem::path root;
    PosixFiles files;

  private:
    Toolkit toolkit_;
};

}  // namespace pagora::fake
