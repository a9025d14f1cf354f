#include "settings/key_names.h"

#include <string>

namespace pagora {
namespace {

struct NamedKey {
    int32_t code;
    const char* name;
};

// The keys with names of their own; digits, letters and F1..F16 are built.
constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},        {8, "退格键"},         {9, "Tab键"},       {13, "回车键"},
    {16, "Shift键"},     {17, "Ctrl键"},        {18, "Alt键"},      {19, "Pause键"},
    {20, "Caps Lock键"}, {27, "Esc键"},         {32, "空格键"},     {33, "PageUp键"},
    {34, "PageDown键"},  {35, "End键"},         {36, "Home键"},     {37, "左光标键"},
    {38, "上光标键"},    {39, "右光标键"},      {40, "下光标键"},   {45, "Ins键"},
    {46, "Del键"},       {91, "Win键"},         {106, "乘号键"},    {107, "加号键"},
    {144, "NumLock键"},  {145, "ScrollLock键"}, {160, "左shift键"}, {161, "右shift键"},
    {162, "左CTRL键"},   {163, "右CTRL键"},     {186, "分号键"},    {187, "等号键"},
    {188, "逗号键"},     {189, "减号键"},       {190, "圆点键"},    {191, "除号键"},
    {192, "反撇号键"},   {219, "左中括号键"},   {220, "斜杠键"},    {221, "右中括号键"},
    {222, "单引号键"},
};

constexpr const char* kModifierNames[] = {
    "",      "Ctrl键",      "Shift键",      "Ctrl键Shift键",
    "Alt键", "Ctrl键Alt键", "Shift键Alt键", "Ctrl键Shift键Alt键",
};

}  // namespace

Text keyName(int32_t keyCode) {
    if (keyCode >= '0' && keyCode <= '9') return Text(1, char(keyCode)) + "键";
    if (keyCode >= 'A' && keyCode <= 'Z') return Text(1, char(keyCode)) + "键";
    if (keyCode >= 112 && keyCode <= 127) return "F" + std::to_string(keyCode - 111) + "键";
    for (const NamedKey& key : kNamedKeys)
        if (key.code == keyCode) return key.name;
    return {};
}

Text modifierName(int32_t modifiers) {
    if (modifiers < 1 || modifiers > 7) return {};
    return kModifierNames[modifiers];
}

Text hotkeyText(int32_t keyCode, int32_t modifiers) {
    if (modifiers == 0) return keyName(keyCode);
    return modifierName(modifiers) + "+" + keyName(keyCode);
}

}  // namespace pagora
