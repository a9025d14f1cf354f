#include "fake/fake_toolkit.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

#include "toolkit/file_names.h"
#include "toolkit/kept_file.h"

namespace pagora::fake {

void FakeCanvas::clear() {
    draws_.clear();
    ++clears_;
}

void FakeCanvas::drawText(int x, int y, const Text& text) {
    // The font and colour current at the call are copied into the record, so a later setFont
    // leaves earlier records as they were. textDraws_ keeps counting across clears.
    draws_.push_back({x, y, text, font_, textColor_});
    ++textDraws_;
}

namespace {

void putText(std::string& out, const Text& text) {
    // The text is preceded by its length as a 4-byte number, which takeText reads back.
    putNumber(out, text.size(), 4);
    out += text;
}

bool takeText(std::string_view in, size_t& at, Text& text) {
    uint64_t size = 0;
    // The length is compared with the bytes remaining rather than added to `at`, so a huge length
    // cannot wrap around and pass.
    if (!takeNumber(in, at, 4, size) || in.size() - at < size) return false;
    text = Text(in.substr(at, size));
    at += size;
    return true;
}

}  // namespace

// Layout: width, height, background and draw count, then for each draw x, y, text, face, size, a
// 1-byte bold flag and the colour. A negative x of -5 is stored as uint32 4294967291.
std::string FakeCanvas::pixels() const {
    std::string out;
    putNumber(out, uint32_t(width_), 4);
    putNumber(out, uint32_t(height_), 4);
    putNumber(out, background_, 4);
    putNumber(out, draws_.size(), 4);
    for (const DrawCall& d : draws_) {
        putNumber(out, uint32_t(d.x), 4);
        putNumber(out, uint32_t(d.y), 4);
        putText(out, d.text);
        putText(out, d.font.face);
        putNumber(out, uint32_t(d.font.sizePt), 4);
        putNumber(out, d.font.bold, 1);
        putNumber(out, d.color, 4);
    }
    return out;
}

bool FakeCanvas::setPixels(std::string_view bytes) {
    size_t at = 0;
    uint64_t w = 0, h = 0, background = 0, count = 0;
    // A record made for another canvas size is refused before any draw is read.
    if (!takeNumber(bytes, at, 4, w) || !takeNumber(bytes, at, 4, h) || int(w) != width_ ||
        int(h) != height_ || !takeNumber(bytes, at, 4, background) ||
        !takeNumber(bytes, at, 4, count))
        return false;
    // Draws are parsed into a local vector, so a malformed record leaves the current draws
    // untouched.
    std::vector<DrawCall> draws;
    for (uint64_t i = 0; i < count; ++i) {
        DrawCall d;
        uint64_t x = 0, y = 0, size = 0, bold = 0, color = 0;
        if (!takeNumber(bytes, at, 4, x) || !takeNumber(bytes, at, 4, y) ||
            !takeText(bytes, at, d.text) || !takeText(bytes, at, d.font.face) ||
            !takeNumber(bytes, at, 4, size) || !takeNumber(bytes, at, 1, bold) ||
            !takeNumber(bytes, at, 4, color))
            return false;
        // The casts through int32_t undo the uint32 storing: 4294967291 reads back as -5.
        d.x = int(int32_t(x)), d.y = int(int32_t(y));
        d.font.sizePt = int(int32_t(size)), d.font.bold = bold != 0, d.color = Color(color);
        draws.push_back(std::move(d));
    }
    // Trailing bytes also refuse the record, so only an exact pixels() output restores.
    if (at != bytes.size()) return false;
    draws_ = std::move(draws);
    ++restores_;
    return true;
}

const DrawCall* FakeCanvas::find(const Text& text) const {
    // Returns the first draw with this text, and nullptr when no draw since the last clear has it.
    for (const auto& d : draws_)
        if (d.text == text) return &d;
    return nullptr;
}

void FakeListSurface::clear() {
    draws_.clear();
    ++clears_;
}

void FakeListSurface::drawText(int x, int y, const Text& text) {
    draws_.push_back({x, y, text, color_, angle_});
}

int FakeListSurface::textWidth(const Text& text) const {
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Example: "ab" followed by one two-byte character measures 8 + 8 + 16 = 32. A lead byte
        // at the very end has no partner and counts 8.
        if (isLeadByte(uint8_t(text[i])) && i + 1 < text.size()) {
            width += 16;
            ++i;
        } else {
            width += 8;
        }
    }
    return width;
}

int FakeListSurface::createObject(const Picture& picture, int transparencyPercent, int x, int y,
                                  bool visible) {
    objects.push_back({picture, transparencyPercent, x, y, visible});
    // Ids are 1-based: the returned size is the new object's index plus one.
    return int(objects.size());
}

void FakeListSurface::moveObject(int id, int x, int y) {
    // Ids that were never handed out are ignored rather than failing.
    if (id < 1 || id > int(objects.size())) return;
    objects[id - 1].x = x;
    objects[id - 1].y = y;
}

void FakeListSurface::setObjectVisible(int id, bool visible) {
    if (id >= 1 && id <= int(objects.size())) objects[id - 1].visible = visible;
}

bool FakeScrollBar::setMaximum(int maximum) {
    // A maximum not above the minimum of 0 is refused and leaves the bar as it was.
    if (maximum <= minimum()) return false;
    maximum_ = maximum;
    // Shrinking the range below the position pulls the position down through changeTo, which
    // raises the position-changed event.
    if (position_ > maximum_) changeTo(maximum_);
    return true;
}

void FakeScrollBar::setPosition(int position) {
    changeTo(std::clamp(position, minimum(), maximum_));
}

void FakeScrollBar::changeTo(int position) {
    // No event when the position stays put. At maximum 100 and position 100, setPosition(150)
    // clamps to 100 and raises nothing.
    if (position == position_) return;
    position_ = position;
    ++positionEvents;
    if (onPositionChanged) onPositionChanged();
}

std::vector<Rect> FakeWindow::screenRects() const {
    // Tests that set `screens` get them as they are; otherwise one screen at the origin of size
    // `screen`.
    if (!screens.empty()) return screens;
    return {Rect{0, 0, screen.x, screen.y}};
}

void FakeWindow::setSize(int w, int h) {
    // The size never goes below minimumSize: with a minimum of 300x200, setSize(100, 500) gives
    // 300x500.
    canvas_.resize(std::max(w, minimumSize.x), std::max(h, minimumSize.y));
}

void FakeWindow::resizeInteractively() {
    ++interactiveResizes;
    // Without `resizeTo` the resize ends as if Esc were pressed, and the size is unchanged.
    if (resizeTo) setSize(resizeTo->x, resizeTo->y);
}

void FakeWindow::destroy() {
    ++destroyed;
    visible_ = false;
    if (onDestroy) onDestroy();
}

void FakeWindow::setAlwaysOnTop(bool onTop) {
    onTop_ = onTop;
    onTopHistory.push_back(onTop);
}

void FakeWindow::followLeftButton(const std::function<void(Point cursor)>& onMotion) {
    ++follows;
    const std::vector<Point> path = std::exchange(pointerPath, {});
    // Each press starts with the reader in charge of the pointer; a window move started in an
    // earlier press does not carry over.
    movedByWindowManager_ = false;
    for (const Point p : path) {
        const Point from = cursor;
        cursor = p;
        // Points go to onMotion until startWindowMove is called, usually from inside onMotion.
        // After that the window follows the pointer: at (50,50), a cursor moving from (10,10) to
        // (15,12) puts it at (55,52).
        if (!movedByWindowManager_) {
            onMotion(p);
            continue;
        }
        // The window manager holds the pointer now and moves the window with it.
        position_ = {position_.x + p.x - from.x, position_.y + p.y - from.y};
    }
}

bool FakeWindow::startWindowMove() {
    // With `windowManager` false the move is refused and the reader keeps getting the motions.
    if (!windowManager) return false;
    ++windowMoves;
    movedByWindowManager_ = true;
    return true;
}

bool FakeWindow::isControlVisible(Control c) const {
    auto it = controlVisible_.find(c);
    // Controls never told otherwise count as hidden, except the canvas, which counts as shown.
    return it == controlVisible_.end() ? c == Control::Canvas : it->second;
}

void FakeWindow::setControlGeometry(Control c, int x, int y, int w, int h) {
    geometry[c] = {x, y, w, h};
    // Laying out the canvas control also resizes the fake canvas, so the canvas size follows the
    // layout.
    if (c == Control::Canvas) canvas_.resize(w, h);
}

Text FakeWindow::menuCaption(MenuItem item) const {
    auto it = captions_.find(item);
    return it == captions_.end() ? Text() : it->second;
}

MessageAnswer FakeDialogs::messageBox(const Text& text, const Text& title, MessageIcon icon,
                                      MessageButtons buttons) {
    messages.push_back({text, title, icon, buttons});
    // duringModal runs before the answer is given, as events would run while a real box is open.
    if (duringModal) duringModal();
    // With no answer queued, Yes/No answers No, a plain OK box answers Ok, and every other box
    // answers Cancel.
    if (messageAnswers.empty())
        return buttons == MessageButtons::YesNo ? MessageAnswer::No
               : buttons == MessageButtons::Ok  ? MessageAnswer::Ok
                                                : MessageAnswer::Cancel;
    auto answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<Text> FakeDialogs::inputBox(const Text& prompt, const Text& title,
                                          const Text& initial, bool numberMode) {
    return answerInput({prompt, title, initial, numberMode, {}});
}

std::optional<Text> FakeDialogs::answerInput(Input input) {
    inputs.push_back(std::move(input));
    if (duringModal) duringModal();
    // An empty queue answers nothing, as Cancel would.
    if (inputAnswers.empty()) return std::nullopt;
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

std::optional<Text> FakeDialogs::inputBoxWithRecent(const Text& prompt, const Text& title,
                                                    const std::vector<Text>& recent,
                                                    size_t /*mostChars*/) {
    // The first recent entry is the initial text. mostChars is not used.
    return answerInput({prompt, title, recent.empty() ? Text() : recent.front(), false, recent});
}

std::optional<Text> FakeDialogs::openFile(const OpenFileRequest& request) {
    openRequests.push_back(request);
    if (duringModal) duringModal();
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

FakeForm::FakeForm(const FormSpec& spec) {
    for (const FormControlSpec& control : spec.controls) {
        // A repeated control id shares one entry, and the later spec's text and row count win.
        ControlState& state = controls_[control.id];
        state.text = control.text;
        state.rowCount = int(control.rows.size());
    }
}

FakeForm::ControlState& FakeForm::at(int control) {
    auto it = controls_.find(control);
    // An unknown id throws, so a test that names a control the form lacks fails at once.
    if (it == controls_.end()) throw std::out_of_range("no control " + std::to_string(control));
    return it->second;
}

const FakeForm::ControlState& FakeForm::at(int control) const {
    // The const_cast is only for the lookup, and the non-const at changes nothing.
    return const_cast<FakeForm*>(this)->at(control);
}

void FakeForm::setCurrentRow(int control, int row) {
    ControlState& state = at(control);
    // Rows are clamped to -1 (no row) up to the last row: with 5 rows, setCurrentRow(9) gives 4.
    // With no rows every request gives -1.
    state.row = row < -1 ? -1 : std::min(row, state.rowCount - 1);
}

void FakeForm::click(FormEvents& events, int control) {
    // Flips the checked state of any control, not only check boxes, before onClicked sees it.
    at(control).checked = !at(control).checked;
    events.onClicked(*this, control);
}

void FakeDialogs::showForm(const FormSpec& spec, FormEvents& events) {
    forms.push_back(spec);
    FakeForm form(spec);
    // Order: created, the script acting as the user, then the destruction report. lastForm is
    // copied after that report, so it shows what the handlers left.
    events.onCreated(form);
    if (formScript) formScript(form, events);
    events.onWillBeDestroyed(form);
    lastForm = form;
}

int32_t FakeKeyGrabs::registerHotkey(int32_t modifiers, int32_t keyCode) {
    // Returns 0 for a refusal. Ids count up from 0xC000 and are never reused.
    if (keyCode < 1 || keyCode > 254 || takenByOthers.count({modifiers, keyCode})) return 0;
    // A combination held already moves to the new id.
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->second == std::make_pair(modifiers, keyCode)) {
            held_.erase(it);
            break;
        }
    }
    const int32_t id = nextId_++;
    held_[id] = {modifiers, keyCode};
    return id;
}

void FakeKeyGrabs::releaseHotkey(int32_t id) {
    releases.push_back(id);
    held_.erase(id);
}

bool FakeKeyGrabs::press(int32_t modifiers, int32_t keyCode) {
    // At most one held id can match, because duplicates are moved rather than added.
    for (const auto& [id, combination] : held_) {
        if (combination == std::make_pair(modifiers, keyCode)) {
            if (receiver) receiver->onHotkeyFeedback(id);
            return true;
        }
    }
    return false;
}

std::optional<std::pair<int32_t, int32_t>> FakeKeyGrabs::combinationOf(int32_t id) const {
    auto it = held_.find(id);
    if (it == held_.end()) return std::nullopt;
    return it->second;
}

int64_t FakeMouseWatch::install() {
    // Handles count up from 100, and 0 means refused.
    if (refuse) return 0;
    const int64_t handle = nextHandle_++;
    held_.insert(handle);
    return handle;
}

void FakeMouseWatch::event(const DesktopMouseEvent& event) {
    // The receiver is called once per held watch: two installed watches deliver each event twice,
    // and none deliver nothing.
    for (size_t i = 0; i < held_.size(); ++i)
        if (receiver) receiver->onDesktopMouse(event);
}

void FakeTimers::setPeriod(TimerId timer, int periodMs) {
    // A negative period counts as 0, which stops the timer. Setting the same period again is not a
    // restart.
    if (periodMs < 0) periodMs = 0;
    if (periods_[timer] == periodMs) return;
    periods_[timer] = periodMs;
    // Only a change to a positive period counts as a restart, whether the timer is started or its
    // period is changed.
    if (periodMs > 0) ++restarts_[timer];
}

int FakeTimers::period(TimerId timer) const {
    auto it = periods_.find(timer);
    return it == periods_.end() ? 0 : it->second;
}

int FakeTimers::restarts(TimerId timer) const {
    auto it = restarts_.find(timer);
    return it == restarts_.end() ? 0 : it->second;
}

void FakeEventLoop::processEvents() {
    ++processed;
    if (onProcess) onProcess();
    // Tasks are swapped out under the lock and run outside it, so a running task can post without
    // deadlock. Its new task waits for the next call.
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(tasks_);
    }
    for (auto& task : ready) task();
}

void FakeEventLoop::waitLettingEventsRun(int ms) {
    waits.push_back(ms);
    // No real waiting happens: the wait is recorded and pending events run once.
    processEvents();
}

void FakeEventLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Wakes drain, which may be waiting on another thread's post.
    posted_.notify_all();
}

void FakeEventLoop::drain() {
    // Give worker threads a moment to post their results; stop once nothing
    // has arrived for a while.
    for (int idle = 0; idle < 20;) {
        std::deque<std::function<void()>> ready;
        {
            std::unique_lock lock(mutex_);
            posted_.wait_for(lock, std::chrono::milliseconds(10), [&] { return !tasks_.empty(); });
            ready.swap(tasks_);
        }
        if (ready.empty()) {
            ++idle;
            continue;
        }
        idle = 0;
        for (auto& task : ready) task();
    }
}

namespace {
std::filesystem::path makeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pagora-test-XXXXXX").string();
    // mkdtemp replaces the Xs in place, which is why the pattern is built in a writable string. It
    // throws when no directory can be made.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}
}  // namespace

void FakeDesktopShortcuts::answerLastBind(const std::map<std::string, Text>& triggers) {
    std::vector<BoundShortcut> bound;
    // Needs at least one bind first, since it answers binds.back().
    for (const ShortcutRequest& request : binds.back()) {
        const auto given = triggers.find(request.id);
        // An id the test leaves out is bound with its preferred trigger. An empty trigger given by
        // the test leaves the shortcut out of the answer.
        if (given == triggers.end())
            bound.push_back({request.id, request.preferredTrigger});
        else if (!given->second.empty())
            bound.push_back({request.id, given->second});
    }
    if (receiver) receiver->onDesktopShortcutsBound(bound);
}

std::unique_ptr<ReadableFile> FaultyFiles::openForReading(const Text& path) const {
    return unreadable.count(path) ? nullptr : PosixFiles::openForReading(path);
}

std::optional<std::string> FaultyFiles::readAll(const Text& path) const {
    return unreadable.count(path) ? std::nullopt : PosixFiles::readAll(path);
}

bool FaultyFiles::replaceAll(const Text& path, std::string_view bytes) {
    // Unreadable paths also refuse writes. Otherwise the real write runs unless writesFail is set.
    return !writesFail && !unreadable.count(path) && PosixFiles::replaceAll(path, bytes);
}

FileChange FaultyFiles::changeLocked(const Text& path, const FileBytesChange& change) {
    if (unreadable.count(path)) return FileChange::Failed;
    if (!writesFail) return PosixFiles::changeLocked(path, change);
    // With writes failing, the change still runs, to learn whether it wanted to write. The
    // callback always returns nothing, so the file stays as it is.
    bool written = false;  // what a full disk refuses
    const FileChange outcome = PosixFiles::changeLocked(
        path, [&](const std::optional<std::string>& bytes) -> std::optional<std::string> {
            const std::optional<std::string> changed = change(bytes);
            written = changed != bytes;
            return std::nullopt;
        });
    // A change that wanted to write but left the file unchanged is reported as Failed. Only a
    // change that wanted nothing keeps Unchanged.
    return outcome == FileChange::Unchanged && written ? FileChange::Failed : outcome;
}

FakeToolkit::FakeToolkit()
    : root(makeTempRoot()), files(root.string()), toolkit_{window, canvas, dialogs,  timers,
                                                           events, clock,  files,    measurer,
                                                           keys,   mouse,  shortcuts} {}

FakeToolkit::~FakeToolkit() {
    std::error_code ignored;
    // The root's permissions are restored first, so a test that took them away does not block
    // removal. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
}

Text FakeToolkit::dir() const {
    // Converted with systemPathToText so the path matches the Text form the reader itself uses.
    return systemPathToText(root.string());
}

Text FakeToolkit::path(const std::string& name) const {
    return dir() + "/" + name;
}

void FakeToolkit::writeFile(const std::string& name, std::string_view bytes) const {
    // Opened in binary mode, so the bytes are written exactly, replacing any existing file of that
    // name.
    std::ofstream out(root / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string FakeToolkit::readFile(const std::string& name) const {
    std::ifstream in(root / name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace pagora::fake
