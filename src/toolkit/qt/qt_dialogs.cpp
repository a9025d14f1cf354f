/*
 * Shows the reader's modal dialogs over `owner_`: message boxes, text input (plain, numeric, or
 * with a list of recent entries), an open-file dialog and forms. Each turns the reader's Text into
 * QString on the way in and back on the way out, and answers "nothing" with std::nullopt when the
 * user cancels. nameFilters turns the reader's "description|pattern" filter strings into Qt's
 * "description (pattern)" form for the file dialog.
 */
#include "toolkit/qt/qt_dialogs.h"

#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>

#include "toolkit/file_names.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_paths.h"
#include "toolkit/qt/qt_text.h"

namespace pagora::qt {
namespace {

QMessageBox::Icon toQIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    // Reached only for a value outside the enum's listed cases; such an icon shows no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

// Filters come as alternating description and pattern, e.g. "Txt文件|*.txt|All|*.*" gives "Txt文件
// (*.txt)" and "All (*.*)". An empty filter gives an empty list, so the dialog keeps its own
// default.
QStringList nameFilters(const QString& filter) {
    if (filter.isEmpty()) return {};
    if (!filter.contains(u'|')) {
        // A lone filter such as "*.txt（Txt文件）" names its pattern only at its
        // start; Qt takes patterns from ASCII parentheses, so add them.
        if (filter.contains(u'(')) return {filter};
        // Takes the leading run of letters, digits, '*', '?' and '.' as the pattern, e.g.
        // "*.txt（Txt文件）" gives "*.txt（Txt文件） (*.txt)". The full-width parenthesis ends the run. A
        // filter that starts with none of these is passed on unchanged.
        qsizetype end = 0;
        while (end < filter.size() && (filter[end].isLetterOrNumber() || filter[end] == u'*' ||
                                       filter[end] == u'?' || filter[end] == u'.'))
            ++end;
        if (end == 0) return {filter};
        return {filter + QStringLiteral(" (") + filter.left(end) + u')'};
    }
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Stepping by two pairs each description with the part after it; an odd last part has no
    // pattern and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        // A description that already holds '(' is taken to name its own pattern, so the pattern
        // after it is not added.
        filters << (description.contains(u'(')
                        ? description
                        : description + QStringLiteral(" (") + pattern + u')');
    }
    return filters;
}

MessageAnswer QtDialogs::messageBox(const Text& text, const Text& title, MessageIcon icon,
                                    MessageButtons buttons) {
    // Any value other than OkCancel or YesNo gets a lone Ok button.
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == MessageButtons::OkCancel) qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == MessageButtons::YesNo) qtButtons = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(toQIcon(icon), toQString(title), toQString(text), qtButtons, owner_);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:  // closed by the window manager
            // The answer is the one that commits to least: Ok when Ok was the only choice, No for
            // Yes/No, Cancel otherwise.
            return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
                   : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                      : MessageAnswer::Cancel;
    }
}

std::optional<Text> QtDialogs::inputBox(const Text& prompt, const Text& title, const Text& initial,
                                        bool numberMode) {
    QInputDialog dialog(owner_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(toQString(title));
    dialog.setLabelText(toQString(prompt));
    dialog.setTextValue(toQString(initial));
    if (numberMode) {
        // Without a QLineEdit child, number mode has no effect.
        if (auto* edit = dialog.findChild<QLineEdit*>()) {
            // This restricts only which characters can be typed (digits, '.', '-') in any order
            // and count; an empty entry also passes.
            static const QRegularExpression numberChars(QStringLiteral("[0-9.\\-]*"));
            edit->setValidator(new QRegularExpressionValidator(numberChars, edit));
        }
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return toText(dialog.textValue());
}

std::optional<Text> QtDialogs::inputBoxWithRecent(const Text& prompt, const Text& title,
                                                  const std::vector<Text>& recent,
                                                  size_t mostChars) {
    QInputDialog dialog(owner_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(toQString(title));
    dialog.setLabelText(toQString(prompt));
    QStringList items;
    for (const Text& text : recent) items << toQString(text);
    // An editable list: the newest is filled in and selected, so typing
    // replaces it, and the arrow offers the others.
    dialog.setComboBoxEditable(true);
    dialog.setComboBoxItems(items);
    if (auto* combo = dialog.findChild<QComboBox*>()) {
        // A long search in the list must not widen the box past the screen.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
        if (combo->lineEdit())
            combo->lineEdit()->setMaxLength(int(std::min<size_t>(mostChars + 1, 32767)));
    }
    // Uses the owner's screen, or the primary one when there is no owner; with no screen at all
    // the width is left unlimited.
    if (const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen())
        dialog.setMaximumWidth(screen->availableGeometry().width());
    if (!items.isEmpty()) {
        dialog.setTextValue(items.first());
        if (auto* combo = dialog.findChild<QComboBox*>(); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return toText(dialog.textValue());
}

std::optional<Text> QtDialogs::openFile(const OpenFileRequest& request) {
    QFileDialog dialog(owner_, toQString(request.title), toQString(request.directory));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = nameFilters(toQString(request.filter));
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    QString extension = toQString(request.defaultExtension);
    // The suffix is given without its dot, so ".txt" becomes "txt".
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    if (!extension.isEmpty()) dialog.setDefaultSuffix(extension);
    if (!request.fileName.empty()) dialog.selectFile(toQString(request.fileName));
    // A cancelled dialog, or one accepted with nothing chosen, returns no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // The chosen path goes through the system's byte form of the name rather than through toText.
    return systemPathToText(systemBytesOf(dialog.selectedFiles().first()));
}

void QtDialogs::showForm(const FormSpec& form, FormEvents& events) {
    showQtForm(form, events, owner_);
}

}  // namespace pagora::qt
