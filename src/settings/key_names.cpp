/*
 * Turns virtual-key codes and modifier masks into the names the settings window shows. keyName
 * builds digits, letters and F1..F16 from their codes and looks the rest up in kNamedKeys.
 * modifierName indexes kModifierNames by the mask, and hotkeyText joins the two.
 */
#include "settings/key_names.h"

#include <string>

namespace pagora {
namespace {

struct NamedKey {
    int32_t code;
    const char* name;
};

// The keys with names of their own, as they are printed on keyboards and
// written in manuals; digits, letters and F1..F16 are built.
constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},        {8, "Backspace"}, {9, "Tab"},       {13, "Enter"},     {16, "Shift"},
    {17, "Ctrl"},        {18, "Alt"},      {19, "Pause"},    {20, "Caps Lock"}, {27, "Esc"},
    {32, "Space"},       {33, "PageUp"},   {34, "PageDown"}, {35, "End"},       {36, "Home"},
    {37, "←"},           {38, "↑"},        {39, "→"},        {40, "↓"},         {45, "Ins"},
    {46, "Del"},         {91, "Win"},      {106, "Num *"},   {107, "Num +"},    {144, "NumLock"},
    {145, "ScrollLock"}, {160, "左Shift"}, {161, "右Shift"}, {162, "左Ctrl"},   {163, "右Ctrl"},
    {186, ";"},          {187, "="},       {188, ","},       {189, "-"},        {190, "."},
    {191, "/"},          {192, "`"},       {219, "["},       {220, "\\"},       {221, "]"},
    {222, "'"},
};

constexpr const char* kModifierNames[] = {
    "", "Ctrl", "Shift", "Ctrl+Shift", "Alt", "Ctrl+Alt", "Shift+Alt", "Ctrl+Shift+Alt",
};

}  // namespace

Text keyName(int32_t keyCode) {
    // Letters keep their upper case here, unlike keySymbol: 'A' gives "A".
    if (keyCode >= '0' && keyCode <= '9') return Text(1, char(keyCode));
    if (keyCode >= 'A' && keyCode <= 'Z') return Text(1, char(keyCode));
    // 112 gives "F1" and 127 gives "F16". Higher codes fall through to the table, which holds none
    // of them, so they give an empty name.
    if (keyCode >= 112 && keyCode <= 127) return "F" + std::to_string(keyCode - 111);
    for (const NamedKey& key : kNamedKeys)
        if (key.code == keyCode) return key.name;
    return {};
}

Text modifierName(int32_t modifiers) {
    // The mask is the index: 3 gives "Ctrl+Shift" and 5 gives "Ctrl+Alt". Mask 0 is empty here,
    // and hotkeyText covers it by showing the key alone.
    if (modifiers < 1 || modifiers > 7) return {};
    return kModifierNames[modifiers];
}

Text hotkeyText(int32_t keyCode, int32_t modifiers) {
    if (modifiers == 0) return keyName(keyCode);
    return modifierName(modifiers) + "+" + keyName(keyCode);
}

}  // namespace pagora
