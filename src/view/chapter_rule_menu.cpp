/*
 * Links the 章节规则 submenu to the state's chapter rules and to the choice kept for each book. kSlots
 * ties menu slot i to state.chapters.rules[i]. chapterRuleChoiceOf turns a kept name into an index
 * into the rules, chooseChapterRuleItem keeps a new choice and indexes the book again, and
 * showChapterRuleMenu sets each item's visibility, caption and check from both.
 */
#include "view/chapter_rule_menu.h"

#include "bookmarks/book_choices.h"
#include "settings/settings_keys.h"
#include "view/build_chapter_index.h"
#include "view/page_renderer.h"

namespace pagora {

const std::string_view kAutoChapterRuleValue = "自动";

namespace {

constexpr MenuItem kSlots[] = {
    MenuItem::ChapterRule1, MenuItem::ChapterRule2, MenuItem::ChapterRule3, MenuItem::ChapterRule4,
    MenuItem::ChapterRule5, MenuItem::ChapterRule6, MenuItem::ChapterRule7, MenuItem::ChapterRule8};
// The menu has as many fixed slots as kChapterRuleSlots, so rules past the last slot get no item.
static_assert(std::size(kSlots) == kChapterRuleSlots);

std::optional<size_t> slotOf(MenuItem item) {
    for (size_t i = 0; i < std::size(kSlots); ++i)
        if (kSlots[i] == item) return i;
    return std::nullopt;
}

// The default rule's place in `rules`, added when the list lacks it.
size_t defaultRuleIn(std::vector<ChapterRule>& rules) {
    for (size_t i = 0; i < rules.size(); ++i)
        if (isDefaultRule(rules[i])) return i;
    // Reached only when no rule is the default: the first built-in rule is appended, and its new
    // last index is returned.
    rules.push_back(builtInChapterRules().front());
    return rules.size() - 1;
}

}  // namespace

ChapterRuleChoice chapterRuleChoiceOf(ReaderState& state, const Text& book) {
    ChapterRuleChoice choice{state.chapters.rules, std::nullopt};
    const Text kept = book.empty() ? Text()
                                   : bookChoiceOf(state.toolkit.files, state.unkeptChoices, book,
                                                  kChapterRuleChoiceKey);
    // An empty book path, no kept choice, or 自动 all leave rule empty, which stands for 自动.
    if (kept.empty() || kept == kAutoChapterRuleValue) return choice;
    for (size_t i = 0; i < choice.rules.size(); ++i)
        if (choice.rules[i].on && choice.rules[i].name == kept) {
            choice.rule = i;
            return choice;
        }
    if (kept == kDefaultRuleName) choice.rule = defaultRuleIn(choice.rules);
    return choice;
}

bool isChapterRuleMenuItem(MenuItem item) {
    return item == MenuItem::ChapterRuleAuto || slotOf(item).has_value();
}

void chooseChapterRuleItem(ReaderState& state, MenuItem item) {
    if (!isChapterRuleMenuItem(item) || state.book.currentBookPath.empty()) return;
    Text value(kAutoChapterRuleValue);
    if (const std::optional<size_t> slot = slotOf(item)) {
        // A slot with no rule behind it does nothing.
        if (*slot >= state.chapters.rules.size()) return;
        value = state.chapters.rules[*slot].name;
    }
    if (value == kAutoChapterRuleValue) value.clear();  // 自动 is what a book gets unless told
    // A choice that cannot be kept holds for this run all the same.
    const FileFault fault =
        keepBookChoice(state.toolkit.files, state.unkeptChoices, state.book.currentBookPath,
                       kChapterRuleChoiceKey, value);
    // The book is indexed again here only when the loaded book is the open one and no load is
    // running.
    if (!state.book.loadRunning && state.book.loadPath == state.book.currentBookPath)
        buildChapterIndex(state);
    showChapterRuleMenu(state);
    if (fault != FileFault::None) {
        state.notices.statusNote = notKeptNote("章节规则选择", fault);
        // The page is redrawn so that the status note appears on it.
        redrawCurrentPage(state);
    }
}

void showChapterRuleMenu(ReaderState& state) {
    MainWindow& window = state.toolkit.window;
    const ChapterRuleChoice choice = chapterRuleChoiceOf(state, state.book.currentBookPath);
    window.setMenuChecked(MenuItem::ChapterRuleAuto, !choice.rule);
    const Text& picked = state.chapters.autoRule;
    window.setMenuCaption(MenuItem::ChapterRuleAuto,
                          Text(kAutoChapterRuleValue) +
                              (!choice.rule && !picked.empty() ? "（" + picked + "）" : Text()));
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        // For example, with three rules and the second one off, slots 1 and 3 are shown with their
        // names, and every other slot is hidden and unchecked.
        const bool shown = i < state.chapters.rules.size() && state.chapters.rules[i].on;
        window.setMenuVisible(kSlots[i], shown);
        if (shown) window.setMenuCaption(kSlots[i], state.chapters.rules[i].name);
        window.setMenuChecked(kSlots[i], shown && choice.rule == i);
    }
}

}  // namespace pagora
