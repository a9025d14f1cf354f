#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "toolkit/dialogs.h"

namespace pagora::qt {

// Boxes and menus as Qt's modal dialogs over the main window; the event loop
// runs while one is open. UI thread only.
class QtDialogs : public Dialogs {
  public:
    void setOwner(QWidget* owner) { owner_ = owner; }

    MessageAnswer messageBox(const Text& text, const Text& title, MessageIcon icon,
                             MessageButtons buttons) override;
    std::optional<Text> inputBoxWithRecent(const Text& prompt, const Text& title,
                                           const std::vector<Text>& recent,
                                           size_t mostChars) override;
    std::optional<Text> inputBox(const Text& prompt, const Text& title, const Text& initial,
                                 bool numberMode) override;
    std::optional<Text> openFile(const OpenFileRequest& request) override;
    void showForm(const FormSpec& form, FormEvents& events) override;

  private:
    QPointer<QWidget> owner_;
};

// A filter of pairs "description|pattern|description|pattern" as Qt name
// filters ("description (pattern)"); a filter without "|" is kept as it is.
QStringList nameFilters(const QString& filter);

}  // namespace pagora::qt
