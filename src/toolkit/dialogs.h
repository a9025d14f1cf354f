#pragma once
#include <optional>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/text.h"

namespace pagora {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct OpenFileRequest {
    Text title;
    Text fileName;
    Text filter;
    Text defaultExtension;
    Text directory;
    bool operator==(const OpenFileRequest&) const = default;
};

// Modal boxes and menus. Each call returns when the user has answered; events
// keep being handled meanwhile. UI thread only.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer messageBox(const Text& text, const Text& title, MessageIcon icon,
                                     MessageButtons buttons) = 0;
    // The entered text on OK, nothing on Cancel. In number mode only digits,
    // "-" and "." can be typed.
    virtual std::optional<Text> inputBox(const Text& prompt, const Text& title, const Text& initial,
                                         bool numberMode) = 0;
    // The entered text on OK, nothing on Cancel, from an editable list that
    // offers `recent` (newest first; the first is filled in). The box takes at
    // most `mostChars` + 1 characters, so a longer paste reaches the caller as
    // one too long rather than cut to fit; it never grows wider than the screen.
    virtual std::optional<Text> inputBoxWithRecent(const Text& prompt, const Text& title,
                                                   const std::vector<Text>& recent,
                                                   size_t mostChars) = 0;
    // The chosen file's full path, nothing on Cancel.
    virtual std::optional<Text> openFile(const OpenFileRequest& request) = 0;
    // Opens the form as a modal dialog owned by the main window, reports its
    // events to `events` and returns once it has been destroyed.
    virtual void showForm(const FormSpec& form, FormEvents& events) = 0;
};

}  // namespace pagora
