/*
 * Builds a form spec into a modal QDialog with one Qt widget per control. It keeps an id-to-widget
 * map and a widget-to-id map so the Form accessors and the event filter can translate in both
 * directions. Controls are added in spec order and a parent is looked up by id, so a parent must
 * come earlier in the list or the control is placed on the dialog itself. Edit boxes report focus
 * entry through the event filter; read-only ones also swallow every key and report it as a code
 * with a modifier mask. Colour pickers keep their colour in a separate map and show it as a
 * painted swatch.
 */
#include "toolkit/qt/qt_form.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/desktop_input.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/x11/desktop_input.h"
#include "toolkit/x11/virtual_keys.h"

namespace pagora::qt {
namespace {

// The colour is rebuilt from the red, green and blue channels only, so any alpha the dialog
// returns is dropped.
Color fromQColor(const QColor& c) {
    return rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// QColor::name gives the colour as a "#rrggbb" string, which the style sheet paints as the
// button's background.
void paintSwatch(QPushButton* button, Color color) {
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                              .arg(toQColor(color).name()));
}

// Without an X keyboard (another platform plugin): letters, digits and F keys
// from Qt's key number.
int32_t virtualKeyOfQtKey(int key) {
    // Qt numbers the digit and letter keys by their ASCII codes, so they pass through unchanged.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
    // Qt's F-key numbers are consecutive, so F1 gives 112 and F5 gives 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    return 0;
}

// A read-only edit box is a key box (a hotkey's): every key pressed in it is
// reported and none is typed, Tab and Esc included.
bool takesKeys(QObject* watched) {
    // qobject_cast yields null for anything that is not a line edit, so labels, buttons and the
    // like never count as key boxes.
    const auto* edit = qobject_cast<QLineEdit*>(watched);
    return edit && edit->isReadOnly();
}

}  // namespace

std::pair<int32_t, int32_t> virtualKeyOf(const QKeyEvent& event) {
    // The key without its modifiers: Shift+1 is the key 1 with Shift.
    uint32_t keysym = x11::unshiftedKeysym(event.nativeScanCode());
    // Lookups fall back in turn: the scan code's keysym, then the native virtual key, then Qt's
    // own key number, and finally 0.
    if (!keysym) keysym = event.nativeVirtualKey();
    int32_t keyCode = x11::virtualKeyOfKeysym(keysym);
    if (!keyCode) keyCode = virtualKeyOfQtKey(event.key());
    int32_t mask = 0;
    const Qt::KeyboardModifiers held = event.modifiers();
    // A modifier key sets its own bit, so pressing Ctrl alone yields {17, Ctrl} even when Qt's
    // modifier state does not include the key being pressed.
    if (held & Qt::ControlModifier || keyCode == 17) mask |= kModifierCtrl;
    if (held & Qt::ShiftModifier || keyCode == 16) mask |= kModifierShift;
    if (held & Qt::AltModifier || keyCode == 18) mask |= kModifierAlt;
    return {keyCode, mask};
}

QtForm::QtForm(const FormSpec& spec, FormEvents& events, QWidget* owner)
    : QDialog(owner), events_(events) {
    setWindowTitle(toQString(spec.title));
    setModal(true);
    // Controls are created before the size is fixed, and in spec order, so a parent listed later
    // than its child is not found.
    for (const FormControlSpec& control : spec.controls) addControl(control);
    setFixedSize(spec.width, spec.height);
    move(spec.x, spec.y);
}

void QtForm::addControl(const FormControlSpec& spec) {
    // A negative parent, or an id not yet added, puts the control directly on the dialog.
    QWidget* parent = spec.parent >= 0 ? control(spec.parent) : this;
    if (!parent) parent = this;
    const QString text = toQString(spec.text);
    QWidget* widget = nullptr;
    switch (spec.kind) {
        case FormControlKind::GroupBox:
            widget = new QGroupBox(text, parent);
            break;
        case FormControlKind::Label:
            widget = new QLabel(text, parent);
            break;
        case FormControlKind::EditBox: {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(spec.readOnly);
            // A read-only box is entered by a click only: as the first box
            // of the form it would otherwise take the focus when the form
            // opens, which reports a got-focus nobody asked for.
            if (spec.readOnly) edit->setFocusPolicy(Qt::ClickFocus);
            if (spec.centred) edit->setAlignment(Qt::AlignCenter);
            // Only edit boxes get the filter, so they alone report focus and keys through
            // eventFilter.
            edit->installEventFilter(this);
            widget = edit;
            break;
        }
        case FormControlKind::ColorPicker: {
            auto* button = new QPushButton(parent);
            // Without this, a push button inside a QDialog can become the default button that
            // Enter presses.
            button->setAutoDefault(false);
            // The swatch starts at colour 0, which matches what color() returns for an id with no
            // stored colour.
            paintSwatch(button, 0);
            connect(button, &QPushButton::clicked, this, [this, id = spec.id] { pickColor(id); });
            widget = button;
            break;
        }
        case FormControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            for (const Text& row : spec.rows) combo->addItem(toQString(row));
            // With no row selected, currentRow() reads -1 and text() gives empty until a row is
            // set.
            combo->setCurrentIndex(-1);
            widget = combo;
            break;
        }
        case FormControlKind::CheckBox: {
            auto* box = new QCheckBox(text, parent);
            connect(box, &QCheckBox::clicked, this,
                    [this, id = spec.id] { events_.onClicked(*this, id); });
            widget = box;
            break;
        }
        case FormControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this,
                    [this, id = spec.id] { events_.onClicked(*this, id); });
            widget = button;
            break;
        }
    }
    widget->setObjectName(QString::fromStdU16String(cp936ToUtf16(spec.name)));
    widget->setGeometry(spec.x, spec.y, spec.width, spec.height);
    // A repeated id replaces the earlier widget in controls_, while ids_ keeps both widgets mapped
    // to that id.
    controls_[spec.id] = widget;
    ids_[widget] = spec.id;
}

QWidget* QtForm::control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

bool QtForm::eventFilter(QObject* watched, QEvent* event) {
    auto it = ids_.find(watched);
    // Objects that are not form controls fall through to QDialog's own filtering.
    if (it == ids_.end()) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            events_.onGotFocus(*this, it->second);
            // Returning false lets the box still take the focus after the event is reported.
            return false;
        case QEvent::ShortcutOverride:
            // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress to the box instead
            // of firing a shortcut.
            if (!takesKeys(watched)) return false;
            event->accept();  // every key belongs to the box, shortcuts too
            return true;
        case QEvent::KeyPress: {
            // A box that is typed into takes its keys as any edit box does
            // (and Esc closes the form); only a key box reports them.
            if (!takesKeys(watched)) return false;
            const auto [keyCode, mask] = virtualKeyOf(static_cast<QKeyEvent&>(*event));
            events_.onKeyPressed(*this, it->second, keyCode, mask);
            return true;  // typing never enters the box; Tab and Esc stay in it
        }
        default:
            return false;
    }
}

void QtForm::pickColor(int id) {
    const QColor chosen = QColorDialog::getColor(toQColor(color(id)), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (chosen.isValid()) setColor(id, fromQColor(chosen));
}

void QtForm::setText(int id, const Text& text) {
    QWidget* w = control(id);
    const QString s = toQString(text);
    // QCheckBox and QPushButton are both QAbstractButton; a combo box matches no branch here, so
    // setting its text does nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(s);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(s);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(s);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(s);
}

Text QtForm::text(int id) const {
    QWidget* w = control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return toText(edit->text());
    if (auto* label = qobject_cast<QLabel*>(w)) return toText(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return toText(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) return toText(group->title());
    // A combo box gives the text of its selected row, or empty when no row is selected.
    if (auto* combo = qobject_cast<QComboBox*>(w)) return toText(combo->currentText());
    return {};
}

void QtForm::setTextColor(int id, Color color) {
    QWidget* w = control(id);
    if (!w) return;
    QPalette palette = w->palette();
    // Text colours edit boxes, and WindowText colours labels, check boxes and group titles.
    palette.setColor(QPalette::Text, toQColor(color));
    palette.setColor(QPalette::WindowText, toQColor(color));
    w->setPalette(palette);
}

void QtForm::setChecked(int id, bool checked) {
    if (auto* box = qobject_cast<QAbstractButton*>(control(id))) box->setChecked(checked);
}

bool QtForm::checked(int id) const {
    auto* box = qobject_cast<QAbstractButton*>(control(id));
    return box && box->isChecked();
}

void QtForm::setEnabled(int id, bool enabled) {
    if (QWidget* w = control(id)) w->setEnabled(enabled);
}

bool QtForm::enabled(int id) const {
    QWidget* w = control(id);
    return w && w->isEnabled();
}

void QtForm::setCurrentRow(int id, int row) {
    auto* combo = qobject_cast<QComboBox*>(control(id));
    if (!combo) return;
    // The row is clamped: with 3 rows, 7 selects row 2 and -5 clears the selection; with no rows,
    // count()-1 is -1, so every value clears it.
    combo->setCurrentIndex(row < -1 ? -1 : std::min(row, combo->count() - 1));
}

int QtForm::currentRow(int id) const {
    auto* combo = qobject_cast<QComboBox*>(control(id));
    return combo ? combo->currentIndex() : -1;
}

void QtForm::setColor(int id, Color color) {
    // Any QPushButton is accepted, so a plain Button id also stores a colour and gets a swatch
    // background.
    auto* button = qobject_cast<QPushButton*>(control(id));
    if (!button) return;
    colors_[id] = color;
    paintSwatch(button, color);
}

Color QtForm::color(int id) const {
    auto it = colors_.find(id);
    // An id never given a colour reads 0.
    return it == colors_.end() ? 0 : it->second;
}

void QtForm::close() {
    // The call is queued, so done() runs only after the current handler (for example an onClicked
    // that closes the form) has returned; exec then ends with Accepted.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
}

void showQtForm(const FormSpec& spec, FormEvents& events, QWidget* owner) {
    // The form lives on the stack: onCreated comes before the modal loop and onWillBeDestroyed
    // after it, while the form still exists.
    QtForm form(spec, events, owner);
    events.onCreated(form);
    form.exec();
    events.onWillBeDestroyed(form);
}

}  // namespace pagora::qt
