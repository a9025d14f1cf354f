/*
 * Builds the context menu from one flat table. An entry without an item opens a submenu, and the
 * level-1 entries after it go into that submenu. Each action keeps its MenuItem as an int in its
 * data, plus a marker property, so actionItem can tell this menu's actions from others and map
 * them back.
 */
#include "toolkit/qt/context_menu.h"

#include <QVariant>

namespace pagora::qt {
namespace {

// An entry of the menu: an item with its caption, or a submenu (no item)
// whose entries follow with `level` 1.
struct Entry {
    int level;
    std::optional<MenuItem> item;
    const char* caption;
};

// The table order is the order on screen. A level-1 entry lands in the most recent submenu header
// above it.
constexpr Entry kEntries[] = {
    {0, MenuItem::OpenBook, "打开小说"},
    {0, std::nullopt, "阅读书签"},
    {1, MenuItem::AddBookmark, "增加书签"},
    {1, MenuItem::BookmarkHistory, "书签历史"},
    {0, std::nullopt, "跳转阅读"},
    {1, MenuItem::JumpToPage, "页码跳转"},
    {1, MenuItem::JumpToRatio, "比率跳转"},
    {0, MenuItem::AutoTurn, "自动翻页"},
    {0, MenuItem::AdjustWindow, "调整窗口"},
    {0, MenuItem::Transparency, "取消透明"},
    {0, MenuItem::Settings, "系统设置"},
    {0, std::nullopt, "文字编码"},
    {1, MenuItem::EncodingAuto, "自动"},
    {1, MenuItem::EncodingGbk, "GBK"},
    {1, MenuItem::EncodingGb18030, "GB18030"},
    {1, MenuItem::EncodingBig5, "Big5"},
    {1, MenuItem::EncodingUtf8, "UTF-8"},
    {1, MenuItem::EncodingUtf16Le, "UTF-16LE"},
    {1, MenuItem::EncodingUtf16Be, "UTF-16BE"},
    {0, std::nullopt, "章节规则"},
    {1, MenuItem::ChapterRuleAuto, "自动"},
    {1, MenuItem::ChapterRule1, ""},
    {1, MenuItem::ChapterRule2, ""},
    {1, MenuItem::ChapterRule3, ""},
    {1, MenuItem::ChapterRule4, ""},
    {1, MenuItem::ChapterRule5, ""},
    {1, MenuItem::ChapterRule6, ""},
    {1, MenuItem::ChapterRule7, ""},
    {1, MenuItem::ChapterRule8, ""},
    {1, MenuItem::ChapterRulesWindow, "编辑规则"},
    {0, MenuItem::Find, "查找"},
    {0, MenuItem::Exit, "退出软件"},
};

}  // namespace

ContextMenu::ContextMenu(QWidget* parent) : menu_(new QMenu(parent)) {
    menu_->setObjectName(QStringLiteral("右键菜单"));
    QMenu* submenu = nullptr;
    for (const Entry& entry : kEntries) {
        const QString caption = QString::fromUtf8(entry.caption);
        if (!entry.item) {
            submenu = menu_->addMenu(caption);
            continue;
        }
        // The table starts with a level-0 item, so submenu is set before any level-1 entry gets
        // here.
        QMenu* into = entry.level == 1 ? submenu : menu_;
        QAction* action = into->addAction(caption);
        action->setData(QVariant::fromValue(int(*entry.item)));
        action->setProperty("pagoraMenuItem", true);
        // Each item appears once in the table, so action() finds exactly one.
        actions_[*entry.item] = action;
    }
}

std::optional<MenuItem> ContextMenu::actionItem(const QAction* action) {
    // The marker stops a foreign action with int data being taken for an item. A null action,
    // which exec returns when nothing is chosen, gives nothing.
    if (!action || !action->property("pagoraMenuItem").toBool()) return std::nullopt;
    return MenuItem(action->data().toInt());
}

}  // namespace pagora::qt
