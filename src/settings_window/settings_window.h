#pragma once
// The settings window "系统设置": the hotkeys captured by pressing them,
// the mouse Boss button, global or local hotkeys, the page font's colour,
// size and face, a reset, and saving. A modal dialog over the main window,
// which is taken off the top layer while it is open. UI thread only.
#include "state/reader_state.h"
#include "toolkit/form.h"

namespace pagora {

// The form's controls, by id (the form's own names for them are in
// settingsForm).
enum SettingsControl : int {
    kHotkeyGroup,
    kLabelPreviousPage,
    kLabelNextPage,
    kLabelTransparency,
    kLabelAddBookmark,
    kLabelBookmarkHistory,
    kLabelBoss,
    kEditPreviousPage,
    kEditNextPage,
    kEditTransparency,
    kEditAddBookmark,
    kEditBookmarkHistory,
    kEditBoss,
    kFontGroup,
    kLabelColor,
    kColorPicker,
    kLabelSize,
    kSizeCombo,
    kLabelFace,
    kFaceCombo,
    kMouseBossCheck,
    kModeCheck,
    kResetCheck,
    kSaveButton,
    // In a Wayland session only: why the middle button is off, and the state
    // of the desktop's shortcuts.
    kMouseBossReason,
    kShortcutsStatus,
    // The hotkeys of 查找's next and previous result, below Boss.
    kLabelFindNext,
    kLabelFindPrevious,
    kEditFindNext,
    kEditFindPrevious,
    // Keeps punctuation off the lines' edges (the line breaker's rule).
    kMarksCheck,
    // In a Wayland session only: how a hidden reader comes back while Boss
    // is seen only by X (empty otherwise).
    kWayBack,
};

// The form "系统设置" with every control at its place.
const FormSpec& settingsForm();
// The same in a Wayland session: taller, with two lines of its own below.
const FormSpec& waylandSettingsForm();
// The edit box that captures `action`'s combination.
int editBoxOf(HotkeyAction action);

// The colour that marks a capture box whose combination cannot be had (held
// by another program, or by another action of this one).
inline constexpr Color kTakenTextColor = 0x0000E0;
// The colour of a capture box whose shortcut the desktop bound to another
// trigger than the one asked for.
inline constexpr Color kChangedTextColor = 0xE00000;

// The menu item 系统设置: the window, modal; returns once it is closed.
void openSettingsWindow(ReaderState& state);

// The window's colour key for a text colour: the text colour with its blue
// byte one higher (255 becomes 254), so that the text itself never
// vanishes. Also stored as `backgroundColor`.
Color deriveColorKey(PageLook& look, Color textColor);

// The window's events, on the state. Created by openSettingsWindow.
class SettingsWindow : public FormEvents {
  public:
    explicit SettingsWindow(ReaderState& state) : state_(state) {}
    void onCreated(Form& form) override;
    void onGotFocus(Form& form, int control) override;
    void onKeyPressed(Form& form, int control, int32_t keyCode, int32_t modifiers) override;
    void onClicked(Form& form, int control) override;
    void onWillBeDestroyed(Form& form) override;

    void beginHotkeyCapture(Form& form, HotkeyAction action);
    void captureHotkey(Form& form, HotkeyAction action, int32_t keyCode, int32_t modifiers);
    void saveSettings(Form& form);

  private:
    void showCombination(Form& form, HotkeyAction action);
    void showDesktopShortcuts(Form& form);
    bool combinationTaken(HotkeyAction action);
    ReaderState& state_;
};

}  // namespace pagora
