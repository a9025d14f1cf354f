/*
 * Turns the reader's hotkey bindings into desktop trigger strings and shortcut ids, asks the
 * desktop to bind them, and keeps its answers in state.desktopShortcuts. askDesktopForShortcuts
 * records the triggers it asked for and sets the status to Asking. onDesktopShortcutsBound marks
 * each action held or not, giving its X grab back or taking it again through releaseHotkey and
 * registerHotkey. onDesktopShortcutsLost sets the status to FellBack, clears the record and
 * retakes the grab of every held action. The status line and the Boss checks only read this
 * record.
 */
#include "settings/desktop_shortcuts.h"

#include <cctype>
#include <string_view>

#include "settings/hotkeys.h"

namespace pagora {
namespace {

struct NamedSymbol {
    int32_t code;
    const char* symbol;
};

// The key symbols of the virtual-key codes with names of their own; digits,
// letters, the keypad's digits and F1..F24 are built.
constexpr NamedSymbol kSymbols[] = {
    {3, "Break"},        {8, "BackSpace"},      {9, "Tab"},          {13, "Return"},
    {16, "Shift_L"},     {17, "Control_L"},     {18, "Alt_L"},       {19, "Pause"},
    {20, "Caps_Lock"},   {27, "Escape"},        {32, "space"},       {33, "Prior"},
    {34, "Next"},        {35, "End"},           {36, "Home"},        {37, "Left"},
    {38, "Up"},          {39, "Right"},         {40, "Down"},        {44, "Print"},
    {45, "Insert"},      {46, "Delete"},        {91, "Super_L"},     {92, "Super_R"},
    {93, "Menu"},        {106, "KP_Multiply"},  {107, "KP_Add"},     {109, "KP_Subtract"},
    {110, "KP_Decimal"}, {111, "KP_Divide"},    {144, "Num_Lock"},   {145, "Scroll_Lock"},
    {160, "Shift_L"},    {161, "Shift_R"},      {162, "Control_L"},  {163, "Control_R"},
    {186, "semicolon"},  {187, "equal"},        {188, "comma"},      {189, "minus"},
    {190, "period"},     {191, "slash"},        {192, "grave"},      {219, "bracketleft"},
    {220, "backslash"},  {221, "bracketright"}, {222, "apostrophe"}, {226, "less"},
};

// Ranges come before the table: 'A' gives "a", 101 gives "KP_5", 112 gives "F1" and 135 gives
// "F24". A code in no range and not in kSymbols gives an empty string, which makes desktopTrigger
// give up.
std::string keySymbol(int32_t keyCode) {
    if (keyCode >= '0' && keyCode <= '9') return std::string(1, char(keyCode));
    if (keyCode >= 'A' && keyCode <= 'Z') return std::string(1, char(keyCode - 'A' + 'a'));
    if (keyCode >= 96 && keyCode <= 105) return "KP_" + std::to_string(keyCode - 96);
    if (keyCode >= 112 && keyCode <= 135) return "F" + std::to_string(keyCode - 111);
    // A linear search in which the first entry with the code wins.
    for (const NamedSymbol& key : kSymbols)
        if (key.code == keyCode) return key.symbol;
    return {};
}

// Pairs an action with the id it has in requests and answers.
struct ShortcutName {
    HotkeyAction action;
    const char* id;
    const char* description;  // shown by the desktop
};

// Its order is the order in which requests are sent and answers are checked. An action missing
// here is never asked for, and desktopShortcutId gives "" for it.
constexpr ShortcutName kShortcutNames[] = {
    {HotkeyAction::Boss, "boss", "隐藏或显示阅读器"},
    {HotkeyAction::PreviousPage, "previous-page", "上一页"},
    {HotkeyAction::NextPage, "next-page", "下一页"},
    {HotkeyAction::Transparency, "transparency", "透明切换"},
    {HotkeyAction::AddBookmark, "add-bookmark", "增加书签"},
    {HotkeyAction::BookmarkHistory, "bookmark-history", "历史书签"},
    {HotkeyAction::FindNext, "find-next", "查找的下一结果"},
    {HotkeyAction::FindPrevious, "find-previous", "查找的上一结果"},
};

// Triggers compared as the desktop may spell them: letters in one case,
// blanks left out ("Alt+1" is "ALT+1").
std::string foldedTrigger(std::string_view trigger) {
    std::string folded;
    for (const char c : trigger)
        if (c != ' ') folded += char(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

// Bound counts as asking, so an unchanged ask is skipped and a new answer is still taken while the
// desktop holds shortcuts.
bool isAsking(const DesktopShortcutsState& desktop) {
    return desktop.status == DesktopShortcutsStatus::Asking ||
           desktop.status == DesktopShortcutsStatus::Bound;
}

// Takes an action's X grab again, as the hotkey mode wants it now: Boss
// always, the others in global mode or while the main window is active.
void takeXGrab(ReaderState& state, HotkeyAction action) {
    if (action == HotkeyAction::Boss || state.input.globalHotkeys || state.input.windowActive)
        registerHotkey(state, action);
}

}  // namespace

// The modifiers always come in the order CTRL, ALT, SHIFT, LOGO, whatever their bits. For example,
// 'A' with Ctrl and Shift gives "CTRL+SHIFT+a". An unknown key gives an empty result even when
// modifiers are set.
std::string desktopTrigger(int32_t keyCode, int32_t modifiers) {
    const std::string key = keySymbol(keyCode);
    if (key.empty()) return {};
    std::string trigger;
    if (modifiers & kModifierCtrl) trigger += "CTRL+";
    if (modifiers & kModifierAlt) trigger += "ALT+";
    if (modifiers & kModifierShift) trigger += "SHIFT+";
    if (modifiers & kModifierWin) trigger += "LOGO+";
    return trigger + key;
}

const char* desktopShortcutId(HotkeyAction action) {
    for (const ShortcutName& name : kShortcutNames)
        if (name.action == action) return name.id;
    return "";
}

std::optional<HotkeyAction> actionOfDesktopShortcut(const std::string& id) {
    for (const ShortcutName& name : kShortcutNames)
        if (id == name.id) return name.action;
    return std::nullopt;
}

// Outside a Wayland session nothing is recorded or sent.
void askDesktopForShortcuts(ReaderState& state) {
    DesktopShortcuts& desktop = state.toolkit.shortcuts;
    if (!desktop.waylandSession()) return;
    DesktopShortcutsState& record = state.desktopShortcuts;
    // Indexed by action. Actions missing from kShortcutNames keep empty strings, so comparing with
    // record.asked stays stable for them.
    std::array<std::string, kHotkeyActionCount> asked;
    std::vector<ShortcutRequest> requests;
    for (const ShortcutName& name : kShortcutNames) {
        const HotkeyBinding& binding = state.input.hotkeys[size_t(name.action)];
        asked[size_t(name.action)] = desktopTrigger(binding.keyCode, binding.modifiers);
        requests.push_back({name.id, name.description, asked[size_t(name.action)]});
    }
    // After FellBack, isAsking is false, so the next call always sends a request.
    if (isAsking(record) && asked == record.asked) return;
    record.asked = asked;
    // The desktop keeps what it bound until it answers anew.
    if (record.status != DesktopShortcutsStatus::Bound)
        record.status = DesktopShortcutsStatus::Asking;
    desktop.bind(requests);
}

void onDesktopShortcutsBound(ReaderState& state, const std::vector<BoundShortcut>& bound) {
    DesktopShortcutsState& record = state.desktopShortcuts;
    if (!isAsking(record)) return;  // an answer after the loss: the X grabs stay
    bool any = false;
    for (const ShortcutName& name : kShortcutNames) {
        const size_t a = size_t(name.action);
        const BoundShortcut* found = nullptr;
        // If the desktop repeats an id, the last entry with it wins.
        for (const BoundShortcut& shortcut : bound)
            if (shortcut.id == name.id) found = &shortcut;
        const bool held = found != nullptr;
        record.triggers[a] = held ? found->trigger : Text();
        // Triggers are compared after folding, so asking "ALT+1" and getting back "Alt + 1" counts
        // as unchanged. An empty trigger that the desktop still holds never counts as changed.
        record.changed[a] = held && !found->trigger.empty() &&
                            foldedTrigger(found->trigger) != foldedTrigger(record.asked[a]);
        // registerHotkey returns early while held is set, so the X grab stays given back until
        // held is cleared.
        if (held && !record.held[a]) {
            record.held[a] = true;
            releaseHotkey(state, name.action);
        } else if (!held && record.held[a]) {
            // held is cleared before takeXGrab, because registerHotkey would otherwise skip the
            // grab.
            record.held[a] = false;
            takeXGrab(state, name.action);
        }
        any = any || held;
    }
    // onDesktopShortcutsLost sets the status to FellBack, so the status is not left as Bound.
    if (!any) {
        onDesktopShortcutsLost(state, ShortcutsLoss::Refused);
        return;
    }
    record.status = DesktopShortcutsStatus::Bound;
}

void onDesktopShortcutsLost(ReaderState& state, ShortcutsLoss why) {
    DesktopShortcutsState& record = state.desktopShortcuts;
    // Before anything was asked there is nothing to fall back from, and the status stays Unused.
    if (record.status == DesktopShortcutsStatus::Unused) return;
    record.status = DesktopShortcutsStatus::FellBack;
    record.loss = why;
    record.asked = {};
    record.triggers = {};
    record.changed = {};
    for (const ShortcutName& name : kShortcutNames) {
        if (!record.held[size_t(name.action)]) continue;
        // As in onDesktopShortcutsBound, held is cleared before the grab is retaken.
        record.held[size_t(name.action)] = false;
        takeXGrab(state, name.action);
    }
}

Text desktopShortcutsStatusLine(const ReaderState& state) {
    const DesktopShortcutsState& record = state.desktopShortcuts;
    constexpr char kXOnly[] = "，热键只在X程序有焦点时有效";
    switch (record.status) {
        case DesktopShortcutsStatus::Unused:
            return {};
        case DesktopShortcutsStatus::Asking:
            return "正在向桌面申请全局快捷键……";
        case DesktopShortcutsStatus::Bound: {
            Text line = "全局快捷键由桌面绑定";
            bool changed = false, refused = false;
            // Any action whose held flag is false counts as refused. The line names changed and
            // refused combinations only in general.
            for (size_t a = 0; a < record.held.size(); ++a) {
                changed = changed || record.changed[a];
                refused = refused || !record.held[a];
            }
            if (changed) line += "，蓝色为桌面改过的";
            if (refused) line += "，红色为桌面拒绝的";
            return line;
        }
        case DesktopShortcutsStatus::FellBack:
            break;
    }
    // Only FellBack reaches here. The line names the loss and adds the X-only note.
    switch (record.loss) {
        case ShortcutsLoss::NotOffered:
            return Text("桌面不提供全局快捷键") + kXOnly;
        case ShortcutsLoss::Refused:
            return Text("桌面拒绝了全局快捷键") + kXOnly;
        case ShortcutsLoss::Failed:
            return Text("桌面的快捷键服务出错") + kXOnly;
        case ShortcutsLoss::Closed:
            return Text("桌面关闭了快捷键会话") + kXOnly;
        case ShortcutsLoss::BusLost:
            return Text("D-Bus会话总线不可用") + kXOnly;
    }
    return {};
}

// Outside a Wayland session this is always false.
bool bossSeenOnlyByX(const ReaderState& state) {
    return state.toolkit.shortcuts.waylandSession() &&
           !state.desktopShortcuts.held[size_t(HotkeyAction::Boss)];
}

Text wayBackLine(const ReaderState& state) {
    if (!bossSeenOnlyByX(state)) return {};
    return "隐藏后唤回：点托盘图标、再次运行pagora或设桌面快捷键";
}

}  // namespace pagora
