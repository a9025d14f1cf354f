#include "toolkit/main_window.h"

namespace pagora {

const char* controlName(Control control) {
    switch (control) {
        case Control::Canvas:
            return "画板1";
        case Control::PanelBox:
            return "动画框1";
        case Control::PanelObject:
            return "动画物体1";
        case Control::ScrollBar:
            return "多功能条1";
        case Control::HotkeyLabel:
            return "标签1";
        case Control::EditCopy:
            return "edit_copy";
    }
    return "";
}

}  // namespace pagora
