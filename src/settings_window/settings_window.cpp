/*
 * Builds the 系统设置 form's layout once and drives it through a SettingsWindow handler.
 * openSettingsWindow takes the main window off the top layer and shows the form modally. onCreated
 * fills the controls from the state. Focusing a capture box releases that action's hotkey, and
 * each key pressed there goes straight into the state's binding, coloured when another action or
 * the desktop holds it. Saving registers and writes the hotkeys, applies the font and
 * line-breaking choices and reloads an open book; the top layer comes back as the form is
 * destroyed.
 */
#include "settings_window/settings_window.h"

#include <string>

#include "appearance/layering.h"
#include "settings/desktop_shortcuts.h"
#include "settings/hotkeys.h"
#include "settings/key_names.h"
#include "settings/settings_file.h"
#include "toolkit/desktop_input.h"
#include "view/open_book.h"
#include "view/page_layout.h"

namespace pagora {
namespace {

// The rows of the hotkey group: each action's label and capture box.
struct HotkeyRow {
    // The action whose binding the row's capture box edits; rowOfEdit and editBoxOf map between it
    // and the box.
    HotkeyAction action;
    int label;
    const char* labelName;
    const char* caption;
    int edit;
    const char* editName;
    int y;
};

// Rows stand about 34 pixels apart, so the two find rows below Boss (226 and 260) add the 68 of
// kFindRowsHeight.
constexpr HotkeyRow kHotkeyRows[] = {
    {HotkeyAction::PreviousPage, kLabelPreviousPage, "标签2", "上一页", kEditPreviousPage,
     "编辑框_上一页", 21},
    {HotkeyAction::NextPage, kLabelNextPage, "标签3", "下一页", kEditNextPage, "编辑框_下一页", 55},
    {HotkeyAction::Transparency, kLabelTransparency, "标签4", "透明切换", kEditTransparency,
     "编辑框_透明", 89},
    {HotkeyAction::AddBookmark, kLabelAddBookmark, "标签8", "增加书签", kEditAddBookmark,
     "编辑框_增加书签", 123},
    {HotkeyAction::BookmarkHistory, kLabelBookmarkHistory, "标签9", "历史书签",
     kEditBookmarkHistory, "编辑框_历史书签", 157},
    {HotkeyAction::Boss, kLabelBoss, "标签1", "Boss热键", kEditBoss, "编辑框_Boss", 192},
    {HotkeyAction::FindNext, kLabelFindNext, "标签12", "下一结果", kEditFindNext,
     "编辑框_查找下一处", 226},
    {HotkeyAction::FindPrevious, kLabelFindPrevious, "标签13", "上一结果", kEditFindPrevious,
     "编辑框_查找上一处", 260},
};

// The two rows below Boss make the hotkey group and the window this much taller.
constexpr int kFindRowsHeight = 68;

// The size box offers these sizes, one row each, smallest first.
constexpr int32_t kFirstFontSize = 9;
// The size box's row r holds size kFirstFontSize + r: size 12 is row 3, and the eight rows cover 9
// to 16.
constexpr int32_t kLastFontSize = 16;
// The face box's rows in this order; a saved face is matched to a row by its exact text.
constexpr const char* kFaces[] = {"宋体", "楷体", "黑体", "微软雅黑"};

// The order in which the window walks the actions to show them, mark them and look for a clash.
constexpr HotkeyAction kActionOrder[] = {HotkeyAction::Boss,        HotkeyAction::PreviousPage,
                                         HotkeyAction::NextPage,    HotkeyAction::Transparency,
                                         HotkeyAction::AddBookmark, HotkeyAction::BookmarkHistory,
                                         HotkeyAction::FindNext,    HotkeyAction::FindPrevious};

// Base height 270 + 68 = 338.
FormSpec buildSettingsForm() {
    using K = FormControlKind;
    FormSpec form{"系统设置", 50, 50, 446, 270 + kFindRowsHeight, {}};
    // The reference returned points into form.controls and is only good until the next add, since
    // push_back may move the vector; each caller uses it before adding again.
    auto add = [&form](int id, K kind, const char* name, int parent, int x, int y, int w, int h,
                       Text text = {}) -> FormControlSpec& {
        form.controls.push_back(
            {id, kind, name, parent, x, y, w, h, std::move(text), {}, false, false});
        return form.controls.back();
    };
    // Group height 224 + 68 = 292, so it reaches down past the two find rows.
    add(kHotkeyGroup, K::GroupBox, "分组框1", -1, 9, 8, 204, 224 + kFindRowsHeight, "热键设置");
    for (const HotkeyRow& row : kHotkeyRows) {
        add(row.label, K::Label, row.labelName, kHotkeyGroup, 10, row.y, 50, 25, row.caption);
        FormControlSpec& edit =
            add(row.edit, K::EditBox, row.editName, kHotkeyGroup, 73, row.y, 120, 25);
        // The boxes are not typed into: their text is set only by the window from the keys
        // captured.
        edit.readOnly = edit.centred = true;
    }
    add(kFontGroup, K::GroupBox, "分组框2", -1, 224, 8, 204, 101, "字体设置");
    add(kLabelColor, K::Label, "标签7", kFontGroup, 12, 17, 56, 24, "字体颜色");
    add(kColorPicker, K::ColorPicker, "颜色选择器1", kFontGroup, 76, 17, 120, 20);
    add(kLabelSize, K::Label, "标签5", kFontGroup, 12, 43, 56, 20, "字体大小");
    FormControlSpec& sizes = add(kSizeCombo, K::ComboBox, "组合框1", kFontGroup, 76, 43, 120, 20);
    // Rows "字号，9" to "字号，16".
    for (int32_t size = kFirstFontSize; size <= kLastFontSize; ++size)
        sizes.rows.push_back("字号，" + std::to_string(size));
    add(kLabelFace, K::Label, "标签6", kFontGroup, 12, 65, 56, 24, "字体类型");
    FormControlSpec& faces = add(kFaceCombo, K::ComboBox, "组合框2", kFontGroup, 76, 69, 120, 20);
    for (const char* face : kFaces) faces.rows.push_back(face);
    // Each check box names what it switches on when checked.
    add(kMouseBossCheck, K::CheckBox, "选择框1", -1, 224, 115, 100, 25, "鼠标中键隐藏");
    add(kModeCheck, K::CheckBox, "选择框2", -1, 224, 144, 100, 25, "全局热键");
    add(kResetCheck, K::CheckBox, "选择框4", -1, 224, 174, 100, 25, "重置默认参数");
    add(kMarksCheck, K::CheckBox, "选择框5", -1, 224, 240, 204, 25, "避头尾（标点不在行首行尾）");
    add(kSaveButton, K::Button, "按钮1", -1, 336, 120, 92, 112, "保存设置");
    return form;
}

// In a Wayland session the window grows by three lines below the hotkeys.
FormSpec buildWaylandSettingsForm() {
    FormSpec form = buildSettingsForm();
    // Height 338 + 72 = 410, room for three 22-pixel lines placed 24 apart at 306, 330 and 354.
    form.height += 72;
    auto addLine = [&form](int id, const char* name, int y, Text text) {
        FormControlSpec line;
        line.id = id;
        line.kind = FormControlKind::Label;
        line.name = name;
        line.x = 9, line.y = y, line.width = 428, line.height = 22;
        line.text = std::move(text);
        form.controls.push_back(std::move(line));
    };
    addLine(kMouseBossReason, "标签10", 238 + kFindRowsHeight,
            "Wayland会话中，鼠标中键在Wayland程序上传不到阅读器");
    addLine(kShortcutsStatus, "标签11", 262 + kFindRowsHeight, {});
    addLine(kWayBack, "标签14", 286 + kFindRowsHeight, {});
    return form;
}

// Null for any control that is not a capture box, so focus and key events elsewhere are ignored.
const HotkeyRow* rowOfEdit(int control) {
    for (const HotkeyRow& row : kHotkeyRows)
        if (row.edit == control) return &row;
    return nullptr;
}

}  // namespace

const FormSpec& settingsForm() {
    // Built on the first call and the same object returned afterwards.
    static const FormSpec form = buildSettingsForm();
    return form;
}

const FormSpec& waylandSettingsForm() {
    static const FormSpec form = buildWaylandSettingsForm();
    return form;
}

// -1 for an action with no row.
int editBoxOf(HotkeyAction action) {
    for (const HotkeyRow& row : kHotkeyRows)
        if (row.action == action) return row.edit;
    return -1;
}

Color deriveColorKey(PageLook& look, Color textColor) {
    // The key is kept in the look as well as returned.
    look.backgroundColor = nextColor(textColor);
    return look.backgroundColor;
}

void openSettingsWindow(ReaderState& state) {
    // Undone in onWillBeDestroyed; the handler lives on this stack frame for as long as the modal
    // form runs.
    state.toolkit.window.setAlwaysOnTop(false);
    SettingsWindow window(state);
    const bool wayland = state.toolkit.shortcuts.waylandSession();
    state.toolkit.dialogs.showForm(wayland ? waylandSettingsForm() : settingsForm(), window);
}

void SettingsWindow::onCreated(Form& form) {
    if (state_.input.bossButton == MouseButton::Middle) form.setChecked(kMouseBossCheck, true);
    if (state_.input.globalHotkeys) form.setChecked(kModeCheck, true);
    for (HotkeyAction action : kActionOrder) {
        showCombination(form, action);
        // A combination refused at its last registration is marked.
        const HotkeyBinding& binding = state_.input.hotkeys[size_t(action)];
        // A key set but no registration id left means the desktop refused it last time.
        if (binding.keyCode != 0 && binding.hotkeyId == 0)
            form.setTextColor(editBoxOf(action), kTakenTextColor);
    }
    form.setCurrentRow(
        kSizeCombo, state_.look.font.sizePt != 0 ? state_.look.font.sizePt - kFirstFontSize : -1);
    // A face not among kFaces leaves the face box as it is; an empty one clears it.
    if (!state_.look.font.face.empty()) {
        for (int row = 0; row < int(std::size(kFaces)); ++row)
            if (state_.look.font.face == kFaces[row]) {
                form.setCurrentRow(kFaceCombo, row);
                break;
            }
    } else {
        form.setCurrentRow(kFaceCombo, -1);
    }
    form.setColor(kColorPicker, state_.look.fontColor);
    form.setChecked(kMarksCheck, state_.look.marksOffEdges);
    // Outside the see-through look the font controls are disabled, and saveSettings then leaves
    // the font untouched.
    if (!state_.look.transparentLook) {
        for (int control : {kColorPicker, kSizeCombo, kFaceCombo}) form.setEnabled(control, false);
    }
    // Run last, so the desktop's triggers and colours replace what was shown from the X bindings.
    if (state_.toolkit.shortcuts.waylandSession()) showDesktopShortcuts(form);
}

// A Wayland session: the middle button cannot reach the reader over Wayland
// programs, and the boxes show what the desktop bound (the saved choice of
// the middle button stays as it is).
void SettingsWindow::showDesktopShortcuts(Form& form) {
    form.setEnabled(kMouseBossCheck, false);
    form.setText(kShortcutsStatus, desktopShortcutsStatusLine(state_));
    form.setText(kWayBack, wayBackLine(state_));
    const DesktopShortcutsState& desktop = state_.desktopShortcuts;
    // Only a Bound desktop has triggers to show; otherwise the boxes keep the X combinations.
    if (desktop.status != DesktopShortcutsStatus::Bound) return;
    for (HotkeyAction action : kActionOrder) {
        const size_t a = size_t(action);
        if (!desktop.held[a]) {
            form.setTextColor(editBoxOf(action), kTakenTextColor);
            continue;
        }
        // An empty trigger leaves the X combination's text in the box.
        if (!desktop.triggers[a].empty()) form.setText(editBoxOf(action), desktop.triggers[a]);
        // Colour 0 also clears a taken mark set by onCreated.
        form.setTextColor(editBoxOf(action), desktop.changed[a] ? kChangedTextColor : Color(0));
    }
}

void SettingsWindow::showCombination(Form& form, HotkeyAction action) {
    const HotkeyBinding& binding = state_.input.hotkeys[size_t(action)];
    form.setText(editBoxOf(action), hotkeyText(binding.keyCode, binding.modifiers));
}

void SettingsWindow::onGotFocus(Form& form, int control) {
    if (const HotkeyRow* row = rowOfEdit(control)) beginHotkeyCapture(form, row->action);
}

void SettingsWindow::onKeyPressed(Form& form, int control, int32_t keyCode, int32_t modifiers) {
    if (const HotkeyRow* row = rowOfEdit(control))
        captureHotkey(form, row->action, keyCode, modifiers);
}

// Clearing the box shows that it now waits for a key.
void SettingsWindow::beginHotkeyCapture(Form& form, HotkeyAction action) {
    // Released, the combination reaches the box instead of firing.
    releaseHotkey(state_, action);
    form.setText(editBoxOf(action), "");
}

void SettingsWindow::captureHotkey(Form& form, HotkeyAction action, int32_t keyCode,
                                   int32_t modifiers) {
    const int edit = editBoxOf(action);
    // Emptied first, then given the new text.
    form.setText(edit, "");
    form.setText(edit, hotkeyText(keyCode, modifiers));
    // The binding changes in the state at once; it is registered and written only by saveSettings.
    HotkeyBinding& binding = state_.input.hotkeys[size_t(action)];
    binding.keyCode = keyCode;
    binding.modifiers = modifiers;
    form.setTextColor(edit, combinationTaken(action) ? kTakenTextColor : Color(0));
}

// Whether the action's combination would stay silent once registered:
// another action has it, or the desktop refuses it (tried and given back).
bool SettingsWindow::combinationTaken(HotkeyAction action) {
    const HotkeyBinding& binding = state_.input.hotkeys[size_t(action)];
    for (HotkeyAction other : kActionOrder) {
        const HotkeyBinding& theirs = state_.input.hotkeys[size_t(other)];
        if (other != action && theirs.keyCode == binding.keyCode &&
            theirs.modifiers == binding.modifiers)
            return true;
    }
    KeyGrabs& keys = state_.toolkit.keys;
    // A refused registration returns 0; an accepted one is released at once so the trial holds
    // nothing.
    const int32_t trial = keys.registerHotkey(binding.modifiers, binding.keyCode);
    if (trial == 0) return true;
    keys.releaseHotkey(trial);
    return false;
}

void SettingsWindow::onClicked(Form& form, int control) {
    switch (control) {
        case kModeCheck:
            // Takes effect on the state at once, without waiting for 保存.
            state_.input.globalHotkeys = form.checked(kModeCheck);
            break;
        case kResetCheck:
            // Closes without saving: whatever the other controls show is dropped.
            resetSettings(state_);
            form.close();
            break;
        case kSaveButton:
            saveSettings(form);
            break;
        default:
            break;
    }
}

void SettingsWindow::saveSettings(Form& form) {
    // Registers the combinations, which were released while they were captured.
    registerAllHotkeys(state_);
    state_.input.bossButton =
        form.checked(kMouseBossCheck) ? std::optional(MouseButton::Middle) : std::nullopt;
    writeHotkeySettings(state_);
    // Compared before the state is overwritten.
    const bool marksChanged = form.checked(kMarksCheck) != state_.look.marksOffEdges;
    state_.look.marksOffEdges = form.checked(kMarksCheck);
    if (!state_.look.transparentLook) {  // the font controls were disabled
        // Only the line-breaking choice can have changed; an open book (page above 0) is read
        // again with it.
        if (marksChanged) {
            writeFontSettings(state_);
            if (state_.book.currentPage > 0) reloadBook(state_);
        }
        form.close();
        return;
    }
    const int sizeRow = form.currentRow(kSizeCombo);
    // Row 3 gives 12; no selection gives -1, which the check below skips.
    const int32_t size = sizeRow >= 0 ? kFirstFontSize + sizeRow : -1;
    // A size that cannot draw one line below the status line is refused: the
    // size in use stays. Here the strip is kept whatever the window's height.
    const int canvasHeight = state_.toolkit.canvas.height();
    if (size > 0 && linesPerPageFor(canvasHeight, size, kLineGapAtStart, true) >= 1)
        state_.look.font.sizePt = size;
    const int faceRow = form.currentRow(kFaceCombo);
    // A row outside kFaces leaves the face empty.
    state_.look.font.face = faceRow >= 0 && faceRow < int(std::size(kFaces)) ? kFaces[faceRow] : "";
    state_.look.fontColor = form.color(kColorPicker);
    deriveColorKey(state_.look, state_.look.fontColor);
    state_.book.linesPerPage =
        linesPerPageFor(canvasHeight, state_.look.font.sizePt, kLineGapAtStart, true);
    writeFontSettings(state_);
    applyBackground(state_);
    // Only an open book is reloaded, to break its lines in the new font.
    if (state_.book.currentPage > 0) reloadBook(state_);
    form.close();
}

void SettingsWindow::onWillBeDestroyed(Form&) {
    // Puts back the top layer taken away in openSettingsWindow.
    state_.toolkit.window.setAlwaysOnTop(true);
}

}  // namespace pagora
