#pragma once
// The names of Pagora.ini's keys and what a reset writes; settings_table.h
// puts them together with the fields they fill.
#include <array>
#include <optional>
#include <string>

#include "state/hotkey_binding.h"
#include "toolkit/desktop_input.h"
#include "toolkit/text.h"

namespace pagora {

inline constexpr char kWindowSection[] = "窗口";
// The window's place, kept across starts; written only once the window has
// been moved, so the file of a user who never moves it keeps its bytes.
inline constexpr char kWindowPlaceSection[] = "窗口位置";
inline constexpr char kFontSection[] = "字体";
inline constexpr char kHotkeySection[] = "热键";
inline constexpr char kChapterRuleSection[] = "章节规则";

// The chapter rules: "规则1" to "规则8", each "on|name|expression" (on is 1
// or 0; the name holds no "|", the expression may).
inline constexpr size_t kChapterRuleSlots = 8;
inline Text chapterRuleKey(size_t slot) {
    return "规则" + std::to_string(slot + 1);
}

inline constexpr char kWindowWidthKey[] = "窗口宽度";
inline constexpr char kWindowHeightKey[] = "窗口高度";
inline constexpr char kWindowLeftKey[] = "横坐标";
inline constexpr char kWindowTopKey[] = "纵坐标";

inline constexpr char kFontSizeKey[] = "字体大小";
inline constexpr char kFontColorKey[] = "字体颜色";
inline constexpr char kFontNameKey[] = "字体名称";
inline constexpr char kBackgroundColorKey[] = "自定义底色";
// Written once the user turns it off ("假"); absent or anything else: on.
inline constexpr char kMarksOffEdgesKey[] = "避头尾";
inline constexpr char kMarksOffEdgesOff[] = "假";
inline constexpr char kMarksOffEdgesOn[] = "真";

inline constexpr char kBossMouseKey[] = "RJ_鼠标中键";
inline constexpr char kGlobalHotkeysKey[] = "全局热键";
inline constexpr char kLocalHotkeysValue[] = "假";
inline constexpr char kGlobalHotkeysValue[] = "真";

// The hotkey actions: the suffix of their "字符键_" and "功能键_" keys and
// their default values. The first six are written by a reset (a new file
// holds them), and a missing key reads as 0 (no hotkey). The later ones
// (`implicit`) are not added by a reset, so a new file and the file of a user
// who never changes them keep the bytes they had before these actions
// existed; a missing key of theirs reads as its default, and a reset sets
// one the file holds back to its default.
struct HotkeyKeys {
    HotkeyAction action;
    const char* suffix;
    const char* resetKeyCode;
    const char* resetModifiers;
    bool implicit = false;
};

inline constexpr std::array<HotkeyKeys, kHotkeyActionCount> kHotkeyKeys{{
    {HotkeyAction::Boss, "Boss", "192", "0"},
    {HotkeyAction::PreviousPage, "上一页", "49", "4"},
    {HotkeyAction::NextPage, "下一页", "50", "4"},
    {HotkeyAction::Transparency, "透明", "51", "4"},
    {HotkeyAction::AddBookmark, "增加书签", "52", "4"},
    {HotkeyAction::BookmarkHistory, "历史书签", "53", "4"},
    {HotkeyAction::FindNext, "查找下一处", "54", "4", true},
    {HotkeyAction::FindPrevious, "查找上一处", "55", "4", true},
}};

inline Text keyCodeKey(const HotkeyKeys& k) {
    return Text("字符键_") + k.suffix;
}
inline Text modifiersKey(const HotkeyKeys& k) {
    return Text("功能键_") + k.suffix;
}

inline constexpr char kBossMouseResetValue[] = "519";

// The Boss mouse button as Pagora.ini numbers it: the message number of the
// button's press (519 the middle button), 0 for none. A number that names no
// button's press means none.
std::optional<MouseButton> bossButtonOfNumber(int64_t number);
int32_t numberOfBossButton(std::optional<MouseButton> button);

}  // namespace pagora
