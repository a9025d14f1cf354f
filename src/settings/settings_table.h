#pragma once
// Every key of Pagora.ini in one table: its section, its name, what a reset
// writes, and how its value lands in the reader's fields. Reading and writing
// the file go through this table in one loop each.
#include <functional>
#include <string_view>
#include <vector>

#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "state/reader_state.h"

namespace pagora {

// The values the reader uses when the file gives none (or 0).
inline constexpr int32_t kDefaultFontSize = 10;
inline constexpr char kDefaultFontName[] = "宋体";

struct Setting {
    const char* section;
    Text key;
    // What a reset writes; null when a reset leaves the key as it is.
    const char* resetValue;
    // Sets the field from the key's value (empty when the key is absent).
    std::function<void(ReaderFields&, const Text& value)> apply;
    // The value the field gives the key when the settings are saved.
    std::function<Text(const ReaderFields&)> value;
    // For a key a reset does not add (so a new file keeps its bytes): what a
    // reset writes when the file has it.
    const char* resetValueIfPresent = nullptr;
    // For a key added after the file's first keys: the value it is left out
    // with while the file lacks it, so that a user who never changes it keeps
    // the file's bytes.
    const char* omittedWhileDefault = nullptr;
};

// In the order a reset writes them into a new file.
const std::vector<Setting>& settingsTable();

// Sets the fields of every key of `section` from `profile`.
void readSettingsSection(const Profile& profile, std::string_view section, ReaderFields& fields);

// Writes every key of `section` from the fields, in the table's order.
void writeSettingsSection(Profile& profile, std::string_view section, const ReaderFields& fields);

// Writes the chapter rules into their section: one key per rule, and an
// empty value for a key of the file that the list no longer fills.
void writeChapterRuleSection(Profile& profile, const ReaderFields& fields);

// A chapter rule as its key's value, and back; false (rule untouched) for a
// value without name or expression.
Text chapterRuleValue(const ChapterRule& rule);
bool parseChapterRuleValue(std::string_view value, ChapterRule& rule);

// Writes the reset value of every key that has one (of a key that is only
// reset when present, when the profile has it).
void writeResetValues(Profile& profile);

}  // namespace pagora
