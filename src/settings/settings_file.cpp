/*
 * Ties Pagora.ini in the run directory to the reader's state. Loads read the whole file into a
 * Profile and hand one section to the settings table. Every write goes through rewriteSettings,
 * which rebuilds the file from its old bytes inside the toolkit's rewrite, so only the touched
 * keys change. When a rewrite fails, the settings stay in the state for this run and a status note
 * says they were not kept. resetSettings writes the defaults first, then drops the registered
 * hotkeys before reading and registering them again.
 */
#include "settings/settings_file.h"

#include "settings/hotkeys.h"
#include "settings/mouse_hook.h"
#include "settings/profile.h"
#include "settings/settings_table.h"
#include "toolkit/list_file.h"

namespace pagora {

Text settingsFilePath(const Files& files) {
    return files.runDirectory() + "/Pagora.ini";
}

Profile loadSettings(const ReaderState& state) {
    const Files& files = state.toolkit.files;
    const Text path = settingsFilePath(files);
    // A successful read wins. Only when it fails does the existence check tell a missing file
    // (empty profile, so every key reads as empty) from an unreadable one (reset values, so the
    // hotkeys still get their defaults).
    if (auto bytes = files.readAll(path)) return Profile(std::move(*bytes));
    Profile defaults;
    if (files.exists(path)) writeResetValues(defaults);
    return defaults;
}

void loadHotkeySettings(ReaderState& state) {
    const Profile profile = loadSettings(state);
    readSettingsSection(profile, kHotkeySection, state);
    registerAllHotkeys(state);
}

namespace {

// Lets `write` change the file and replaces it in one step (an existing file
// that cannot be read is left alone rather than replaced by one that holds
// only the new keys). Settings that cannot be kept stay in the state for this
// run, and the next page drawn says so.
template <typename Write>
void rewriteSettings(ReaderState& state, Write write) {
    Files& files = state.toolkit.files;
    // `old` is empty when there is no file to start from; value_or then gives an empty profile, so
    // writing a section simply appends it.
    if (!files.rewrite(settingsFilePath(files), [&](const std::optional<std::string>& old) {
            Profile profile(old.value_or(std::string()));
            write(profile);
            return profile.bytes();
        }))
        state.notices.statusNote = notKeptNote("设置", files.lastFault());
}

void writeDefaults(ReaderState& state) {
    rewriteSettings(state, [](Profile& profile) { writeResetValues(profile); });
}

}  // namespace

void writeHotkeySettings(ReaderState& state) {
    rewriteSettings(
        state, [&](Profile& profile) { writeSettingsSection(profile, kHotkeySection, state); });
}

void writeWindowSettings(ReaderState& state) {
    rewriteSettings(
        state, [&](Profile& profile) { writeSettingsSection(profile, kWindowSection, state); });
}

void keepWindowPlace(ReaderState& state) {
    WindowFrame& frame = state.frame;
    // Until the first shown position is recorded there is nothing to compare with, so nothing is
    // kept.
    if (!frame.shownLeft || !frame.shownTop) return;
    const Point at = state.toolkit.window.position();
    // An unmoved window returns here, and the file gets no 窗口位置 section.
    if (at.x == *frame.shownLeft && at.y == *frame.shownTop) return;
    // The kept coordinates go into the state before the write, because writeSettingsSection takes
    // the section's values from the state.
    frame.keptLeft = at.x;
    frame.keptTop = at.y;
    rewriteSettings(state, [&](Profile& profile) {
        writeSettingsSection(profile, kWindowPlaceSection, state);
    });
}

void writeFontSettings(ReaderState& state) {
    rewriteSettings(state,
                    [&](Profile& profile) { writeSettingsSection(profile, kFontSection, state); });
}

void loadChapterRuleSettings(ReaderState& state) {
    readSettingsSection(loadSettings(state), kChapterRuleSection, state);
}

void writeChapterRuleSettings(ReaderState& state) {
    rewriteSettings(state, [&](Profile& profile) { writeChapterRuleSection(profile, state); });
}

void resetSettings(ReaderState& state) {
    writeDefaults(state);
    // The message box is shown with the window off the top layer; the top layer is restored as the
    // last step.
    state.toolkit.window.setAlwaysOnTop(false);
    state.toolkit.dialogs.messageBox("已重置所有设置和热键，字体窗口大小重启后生效!", "",
                                     MessageIcon::None, MessageButtons::Ok);
    // The old registrations are dropped first, because loadHotkeySettings registers whatever codes
    // it reads.
    unregisterAllHotkeys(state);
    loadHotkeySettings(state);
    // This runs after loadHotkeySettings has set bossButton from the file.
    installMouseHook(state);
    state.toolkit.window.setAlwaysOnTop(true);
}

}  // namespace pagora
