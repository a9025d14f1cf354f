/*
 * Maps the window's controls to their form names, and drives a left-button drag of the window that
 * moves it only once the pointer has gone the drag distance.
 */
#include "toolkit/main_window.h"

#include <cstdlib>

namespace pagora {

const char* controlName(Control control) {
    switch (control) {
        case Control::Canvas:
            return "画板1";
        case Control::PanelBox:
            return "动画框1";
        case Control::ScrollBar:
            return "多功能条1";
    }
    return "";
}

void dragWithLeftButton(MainWindow& window) {
    const Point pressedAt = window.cursorPosition();
    const Point startedAt = window.position();
    const int distance = window.dragDistance();
    // The choice of who moves the window is made once, at the first motion past the distance; with
    // a distance of 4, dx 2 and dy -3 sum to 5 and start the drag.
    enum class Drag { NotYet, ByWindowManager, ByHand } drag = Drag::NotYet;
    window.followLeftButton([&](Point cursor) {
        const int dx = cursor.x - pressedAt.x;
        const int dy = cursor.y - pressedAt.y;
        if (drag == Drag::NotYet) {
            if (std::abs(dx) + std::abs(dy) < distance) return;
            drag = window.startWindowMove() ? Drag::ByWindowManager : Drag::ByHand;
        }
        if (drag == Drag::ByHand) window.move(startedAt.x + dx, startedAt.y + dy);
    });
}

}  // namespace pagora
