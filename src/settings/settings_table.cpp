#include "settings/settings_table.h"

namespace pagora {
namespace {

std::vector<Setting> makeTable() {
    std::vector<Setting> table = {
        {kFontSection, kFontSizeKey, "",
         [](ReaderFields& f, const Text& v) {
             f.fontSize = numberOf(v);
             if (f.fontSize == 0) f.fontSize = kDefaultFontSize;
         }},
        {kFontSection, kFontColorKey, "",
         [](ReaderFields& f, const Text& v) { f.fontColor = Color(numberOf(v)); }},
        {kFontSection, kFontNameKey, "",
         [](ReaderFields& f, const Text& v) { f.fontName = v.empty() ? kDefaultFontName : v; }},
        {kFontSection, kBackgroundColorKey, nullptr,
         [](ReaderFields& f, const Text& v) { f.backgroundColor = Color(numberOf(v)); }},
        {kWindowSection, kWindowWidthKey, "",
         [](ReaderFields& f, const Text& v) { f.windowWidth = numberOf(v); }},
        {kWindowSection, kWindowHeightKey, "",
         [](ReaderFields& f, const Text& v) { f.windowHeight = numberOf(v); }},
        {kHotkeySection, kBossMouseKey, kBossMouseResetValue,
         [](ReaderFields& f, const Text& v) { f.bossMouseMessage = numberOf(v); }},
    };
    for (const HotkeyKeys& keys : kHotkeyKeys)
        table.push_back({kHotkeySection, keyCodeKey(keys), keys.resetKeyCode,
                         [i = size_t(keys.action)](ReaderFields& f, const Text& v) {
                             f.hotkeys[i].keyCode = numberOf(v);
                         }});
    for (const HotkeyKeys& keys : kHotkeyKeys)
        table.push_back({kHotkeySection, modifiersKey(keys), keys.resetModifiers,
                         [i = size_t(keys.action)](ReaderFields& f, const Text& v) {
                             f.hotkeys[i].modifiers = numberOf(v);
                         }});
    table.push_back(
        {kHotkeySection, kGlobalHotkeysKey, nullptr,
         [](ReaderFields& f, const Text& v) { f.globalHotkeys = v != kLocalHotkeysValue; }});
    return table;
}

}  // namespace

const std::vector<Setting>& settingsTable() {
    static const std::vector<Setting> table = makeTable();
    return table;
}

void readSettingsSection(const Profile& profile, std::string_view section, ReaderFields& fields) {
    for (const Setting& setting : settingsTable())
        if (section == setting.section) setting.apply(fields, profile.read(section, setting.key));
}

void writeResetValues(Profile& profile) {
    for (const Setting& setting : settingsTable())
        if (setting.resetValue) profile.write(setting.section, setting.key, setting.resetValue);
}

}  // namespace pagora
