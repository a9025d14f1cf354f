/*
 * Builds, once, the table of every Pagora.ini key and drives reading, saving and resetting through
 * it. Each Setting pairs a section and key with an apply lambda and a value lambda. The apply
 * lambda turns the key's text (empty when absent) into a field; the value lambda turns the field
 * back into text. Reads and writes loop over the whole table and act only on rows of the requested
 * section. The hotkey rows come from kHotkeyKeys, and the chapter rule rows from the slot count.
 * Two optional columns let keys added later stay out of files that never held them.
 */
#include "settings/settings_table.h"

#include <string>

namespace pagora {
namespace {

Text decimal(int64_t n) {
    return std::to_string(n);
}

// What a missing hotkey key of `keys` reads as.
Text absentValue(const HotkeyKeys& keys, const char* defaultValue) {
    return keys.implicit ? Text(defaultValue) : Text();
}

std::vector<Setting> makeTable() {
    // Braced rows fill Setting's fields in declaration order, and a row that stops after `value`
    // leaves both trailing columns null. A "" resetValue makes a reset write an empty value, which
    // the apply lambdas read as they would an absent key.
    std::vector<Setting> table = {
        {kFontSection, kFontSizeKey, "",
         [](ReaderFields& f, const Text& v) {
             f.look.font.sizePt = numberOf(v);
             // A size of 0 (absent, empty, or any text numberOf reads as 0) falls back to
             // kDefaultFontSize, so a reset's empty value gives 10 points.
             if (f.look.font.sizePt == 0) f.look.font.sizePt = kDefaultFontSize;
         },
         [](const ReaderFields& f) { return decimal(f.look.font.sizePt); }},
        {kFontSection, kFontColorKey, "",
         [](ReaderFields& f, const Text& v) { f.look.fontColor = Color(numberOf(v)); },
         [](const ReaderFields& f) { return decimal(f.look.fontColor); }},
        {kFontSection, kFontNameKey, "",
         [](ReaderFields& f, const Text& v) {
             f.look.font.face = v.empty() ? kDefaultFontName : v;
         },
         [](const ReaderFields& f) { return f.look.font.face; }},
        {kFontSection, kBackgroundColorKey, nullptr,
         [](ReaderFields& f, const Text& v) { f.look.backgroundColor = Color(numberOf(v)); },
         [](const ReaderFields& f) { return decimal(f.look.backgroundColor); }},
        {kFontSection, kMarksOffEdgesKey, nullptr,
         [](ReaderFields& f, const Text& v) { f.look.marksOffEdges = v != kMarksOffEdgesOff; },
         [](const ReaderFields& f) {
             // Any text but 假, empty included, reads as on. Both trailing columns are 真, so the
             // key is left out while it is on and absent, and a reset turns an existing key back
             // to 真 without adding one.
             return Text(f.look.marksOffEdges ? kMarksOffEdgesOn : kMarksOffEdgesOff);
         },
         kMarksOffEdgesOn, kMarksOffEdgesOn},
        {kWindowSection, kWindowWidthKey, "",
         [](ReaderFields& f, const Text& v) { f.frame.width = numberOf(v); },
         [](const ReaderFields& f) { return decimal(f.frame.width); }},
        {kWindowSection, kWindowHeightKey, "",
         [](ReaderFields& f, const Text& v) { f.frame.height = numberOf(v); },
         [](const ReaderFields& f) { return decimal(f.frame.height); }},
        {kWindowPlaceSection, kWindowLeftKey, nullptr,
         [](ReaderFields& f, const Text& v) {
             // An empty value leaves keptLeft as it was. An unset value is written as 0.
             if (!v.empty()) f.frame.keptLeft = numberOf(v);
         },
         [](const ReaderFields& f) { return decimal(f.frame.keptLeft.value_or(0)); }},
        {kWindowPlaceSection, kWindowTopKey, nullptr,
         [](ReaderFields& f, const Text& v) {
             if (!v.empty()) f.frame.keptTop = numberOf(v);
         },
         [](const ReaderFields& f) { return decimal(f.frame.keptTop.value_or(0)); }},
        {kHotkeySection, kBossMouseKey, kBossMouseResetValue,
         [](ReaderFields& f, const Text& v) {
             // A number that names no listed button leaves no Boss button.
             f.input.bossButton = bossButtonOfNumber(numberOf(v));
         },
         [](const ReaderFields& f) { return decimal(numberOfBossButton(f.input.bossButton)); }},
    };
    // One code-key row per action, in kHotkeyKeys order. An implicit action has a null resetValue
    // and its default as resetValueIfPresent and omittedWhileDefault, so a reset neither adds it
    // to a new file nor leaves a changed value in place.
    for (const HotkeyKeys& keys : kHotkeyKeys)
        table.push_back({kHotkeySection, keyCodeKey(keys),
                         keys.implicit ? nullptr : keys.resetKeyCode,
                         [i = size_t(keys.action), absent = absentValue(keys, keys.resetKeyCode)](
                             ReaderFields& f, const Text& v) {
                             // `i` comes from the action, not the loop position, so hotkeys[] is
                             // indexed by HotkeyAction.
                             f.input.hotkeys[i].keyCode = numberOf(v.empty() ? absent : v);
                         },
                         [i = size_t(keys.action)](const ReaderFields& f) {
                             return decimal(f.input.hotkeys[i].keyCode);
                         },
                         keys.implicit ? keys.resetKeyCode : nullptr});
    // Modifier rows follow all code rows, so a reset writes every 字符键_ key before any 功能键_ key.
    for (const HotkeyKeys& keys : kHotkeyKeys)
        table.push_back({kHotkeySection, modifiersKey(keys),
                         keys.implicit ? nullptr : keys.resetModifiers,
                         [i = size_t(keys.action), absent = absentValue(keys, keys.resetModifiers)](
                             ReaderFields& f, const Text& v) {
                             f.input.hotkeys[i].modifiers = numberOf(v.empty() ? absent : v);
                         },
                         [i = size_t(keys.action)](const ReaderFields& f) {
                             return decimal(f.input.hotkeys[i].modifiers);
                         },
                         keys.implicit ? keys.resetModifiers : nullptr});
    // Anything but 假, an absent key included, means global hotkeys. The row has no reset value, so
    // a reset leaves the mode as the file has it.
    table.push_back(
        {kHotkeySection, kGlobalHotkeysKey, nullptr,
         [](ReaderFields& f, const Text& v) { f.input.globalHotkeys = v != kLocalHotkeysValue; },
         [](const ReaderFields& f) {
             return Text(f.input.globalHotkeys ? kGlobalHotkeysValue : kLocalHotkeysValue);
         }});
    // Slots 0 to 7 give keys 规则1 to 规则8. They sit in slot order, which the clear at slot 0 relies
    // on during a read.
    for (size_t slot = 0; slot < kChapterRuleSlots; ++slot)
        table.push_back({kChapterRuleSection, chapterRuleKey(slot), nullptr,
                         [slot](ReaderFields& f, const Text& v) {
                             ChapterRule rule;
                             // A value that does not parse, an empty one included, is skipped and
                             // the list is not touched.
                             if (!parseChapterRuleValue(v, rule)) return;
                             // The file's rules stand in for the built-in ones.
                             if (slot == 0) f.chapters.rules.clear();
                             f.chapters.rules.push_back(std::move(rule));
                         },
                         [slot](const ReaderFields& f) {
                             // Slots past the list's end give empty text, which
                             // writeChapterRuleSection uses to blank a slot the file still fills.
                             return slot < f.chapters.rules.size()
                                        ? chapterRuleValue(f.chapters.rules[slot])
                                        : Text();
                         }});
    return table;
}

struct BossNumber {
    MouseButton button;
    int32_t number;
};
// Both lookups below scan this table linearly and return the first pair that matches.
constexpr BossNumber kBossNumbers[] = {{MouseButton::Left, 0x201},
                                       {MouseButton::Right, 0x204},
                                       {MouseButton::Middle, 0x207},
                                       {MouseButton::Extra, 0x20B}};

}  // namespace

std::optional<MouseButton> bossButtonOfNumber(int64_t number) {
    for (const BossNumber& boss : kBossNumbers)
        if (boss.number == number) return boss.button;
    return std::nullopt;
}

// nullopt equals no listed button, so "no button" gives 0.
int32_t numberOfBossButton(std::optional<MouseButton> button) {
    for (const BossNumber& boss : kBossNumbers)
        if (boss.button == button) return boss.number;
    return 0;
}

Text chapterRuleValue(const ChapterRule& rule) {
    // Example: an on rule named X with expression a|b becomes "1|X|a|b".
    return Text(rule.on ? "1" : "0") + "|" + rule.name + "|" + rule.expression;
}

bool parseChapterRuleValue(std::string_view value, ChapterRule& rule) {
    // Only the first two bars split the value. For "1|X|a|b", first is 1 and second is 3, giving
    // on, name X and expression a|b. Any text before the first bar except "0", empty included,
    // means on.
    const size_t first = value.find('|');
    if (first == std::string_view::npos) return false;
    const size_t second = value.find('|', first + 1);
    if (second == std::string_view::npos) return false;
    rule.on = value.substr(0, first) != "0";
    rule.name = Text(value.substr(first + 1, second - first - 1));
    rule.expression = Text(value.substr(second + 1));
    return !rule.name.empty() && !rule.expression.empty();
}

const std::vector<Setting>& settingsTable() {
    // Built on the first call and shared by every later one.
    static const std::vector<Setting> table = makeTable();
    return table;
}

void readSettingsSection(const Profile& profile, std::string_view section, ReaderFields& fields) {
    for (const Setting& setting : settingsTable())
        if (section == setting.section) setting.apply(fields, profile.read(section, setting.key));
}

void writeSettingsSection(Profile& profile, std::string_view section, const ReaderFields& fields) {
    for (const Setting& setting : settingsTable())
        if (section == setting.section) {
            const Text value = setting.value(fields);
            // A row is skipped only while all three hold: it has an omit value, the field equals
            // it, and the file lacks the key. Once the key is present it is rewritten on every
            // save, so a change back to the default is saved too.
            if (setting.omittedWhileDefault && value == setting.omittedWhileDefault &&
                !profile.has(section, setting.key))
                continue;
            profile.write(section, setting.key, value);
        }
}

void writeChapterRuleSection(Profile& profile, const ReaderFields& fields) {
    for (const Setting& setting : settingsTable()) {
        // Chapter rule rows are written when they have a value or the file holds a non-empty one
        // there. Example: saving 3 rules over a file with 5 writes slots 1 to 5 (4 and 5 emptied)
        // and leaves 6 to 8 absent.
        if (std::string_view(setting.section) != kChapterRuleSection) continue;
        const Text value = setting.value(fields);
        // A slot the list does not fill is written only to empty a rule the
        // file held there.
        if (!value.empty() || !profile.read(setting.section, setting.key).empty())
            profile.write(setting.section, setting.key, value);
    }
}

// Table order decides the order of keys in a new file. Rows with a resetValue are always written,
// and rows with only resetValueIfPresent only when the file has the key. All other rows, such as
// the chapter rules and 全局热键, are left as they are.
void writeResetValues(Profile& profile) {
    for (const Setting& setting : settingsTable()) {
        if (setting.resetValue) {
            profile.write(setting.section, setting.key, setting.resetValue);
        } else if (setting.resetValueIfPresent && profile.has(setting.section, setting.key)) {
            profile.write(setting.section, setting.key, setting.resetValueIfPresent);
        }
    }
}

}  // namespace pagora
