#pragma once
#include <QDialog>
#include <map>

#include "toolkit/form.h"

class QKeyEvent;

namespace pagora::qt {

// A form as a modal Qt dialog: controls placed at the form's pixels, edit
// boxes that report every key going down (Tab, Enter and Esc included)
// instead of typing it, a colour picker behind a real colour dialog. UI
// thread only.
class QtForm : public QDialog, public Form {
  public:
    QtForm(const FormSpec& spec, FormEvents& events, QWidget* owner);

    void setText(int control, const Text& text) override;
    Text text(int control) const override;
    void setTextColor(int control, Color color) override;
    void setChecked(int control, bool checked) override;
    bool checked(int control) const override;
    void setEnabled(int control, bool enabled) override;
    bool enabled(int control) const override;
    void setCurrentRow(int control, int row) override;
    int currentRow(int control) const override;
    void setColor(int control, Color color) override;
    Color color(int control) const override;
    void close() override;

    // The control of `id`, nullptr when the form has none.
    QWidget* control(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addControl(const FormControlSpec& spec);
    void pickColor(int id);

    FormEvents& events_;
    std::map<int, QWidget*> controls_;
    std::map<const QObject*, int> ids_;
    std::map<int, Color> colors_;
};

// Opens the form modally over `owner`, reports its events, and returns once
// it is gone.
void showQtForm(const FormSpec& spec, FormEvents& events, QWidget* owner);

// A key press as the reader's virtual-key code and modifier mask (1 Ctrl,
// 2 Shift, 4 Alt); a modifier key counts itself. Code 0 for a key without one.
std::pair<int32_t, int32_t> virtualKeyOf(const QKeyEvent& event);

}  // namespace pagora::qt
