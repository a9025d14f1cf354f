#pragma once
#include <QMenu>
#include <map>
#include <optional>

#include "toolkit/main_window.h"

namespace pagora::qt {

// The context menu with its three submenus, in the order the user
// sees them. Each action carries its MenuItem as data (actionItem).
class ContextMenu {
  public:
    explicit ContextMenu(QWidget* parent);
    QMenu* menu() const { return menu_; }
    QAction* action(MenuItem item) const { return actions_.at(item); }
    // The item an action of this menu stands for; nothing for other actions.
    static std::optional<MenuItem> actionItem(const QAction* action);

  private:
    QMenu* menu_;
    std::map<MenuItem, QAction*> actions_;
};

}  // namespace pagora::qt
