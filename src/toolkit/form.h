#pragma once
// A dialog built from a form: a window and its controls, described by the
// logic and realised by the toolkit, with the events of its controls.
#include <cstdint>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/text.h"

namespace pagora {

enum class FormControlKind { GroupBox, Label, EditBox, ColorPicker, ComboBox, CheckBox, Button };

// One control. Positions are pixels in the window's client area, or in the
// group box named by `parent` (-1: none). `text` is the caption of a group
// box, label, check box or button and the content of an edit box.
struct FormControlSpec {
    int id = 0;  // unique in the form; events name the control by it
    FormControlKind kind = FormControlKind::Label;
    Text name;  // the form's name of the control ("编辑框_Boss")
    int parent = -1;
    int x = 0, y = 0, width = 0, height = 0;
    Text text;
    std::vector<Text> rows;  // a combo box's rows
    // A key box: an edit box that typing never changes, entered by a click,
    // which reports every key pressed in it (onKeyPressed); other edit boxes
    // are typed into as usual and report no key.
    bool readOnly = false;
    bool centred = false;  // an edit box's text is centred
};

struct FormSpec {
    Text title;
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<FormControlSpec> controls;
};

// An open form's controls, by id. Valid only while the form is open (inside
// its events). UI thread only.
class Form {
  public:
    virtual ~Form() = default;
    virtual void setText(int control, const Text& text) = 0;
    virtual Text text(int control) const = 0;
    virtual void setTextColor(int control, Color color) = 0;
    virtual void setChecked(int control, bool checked) = 0;
    virtual bool checked(int control) const = 0;
    virtual void setEnabled(int control, bool enabled) = 0;
    virtual bool enabled(int control) const = 0;
    // A combo box's current row, 0-based: a row beyond the last selects the
    // last, -1 or less selects none (-1).
    virtual void setCurrentRow(int control, int row) = 0;
    virtual int currentRow(int control) const = 0;
    // A colour picker's colour.
    virtual void setColor(int control, Color color) = 0;
    virtual Color color(int control) const = 0;
    // Closes the form once the running event has returned.
    virtual void close() = 0;
};

// What an open form reports. Implemented by the logic.
class FormEvents {
  public:
    virtual ~FormEvents() = default;
    // The form and its controls exist; it is not shown yet.
    virtual void onCreated(Form& form) = 0;
    virtual void onGotFocus(Form& form, int control) = 0;
    // A key went down in an edit box: its virtual-key code and the modifier
    // mask held then (1 Ctrl, 2 Shift, 4 Alt); modifier keys count as keys.
    virtual void onKeyPressed(Form& form, int control, int32_t keyCode, int32_t modifiers) = 0;
    // A button or check box was clicked (a check box has its new state).
    virtual void onClicked(Form& form, int control) = 0;
    // The form is about to go, however it was closed.
    virtual void onWillBeDestroyed(Form& form) = 0;
};

}  // namespace pagora
