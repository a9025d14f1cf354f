#pragma once
// The window "章节规则": the chapter rules, one row each (使用, 名称, 表达式,
// 测试), room for new ones in the empty rows, and 保存. 测试 runs a row's
// expression over the text of the open book on a worker (the row's button,
// "停止" meanwhile, stops it) and shows its first ten matches and how many
// there are; 保存 refuses an expression that does not compile, an empty or
// repeated name, with the reason, and otherwise keeps the rules in
// Pagora.ini and indexes the open book again. Esc closes it. A modal dialog;
// UI thread only.
#include <atomic>
#include <string_view>

#include "state/reader_state.h"
#include "toolkit/form.h"

namespace pagora {

// The form's controls: one row per place in the list of rules (row r's
// controls are the base plus r), then 保存 and the line for results.
enum ChapterRulesControl : int {
    kRuleHeaderOn = 1,
    kRuleHeaderName,
    kRuleHeaderExpression,
    kRuleSaveButton,
    kRuleResult,
    kRuleOnBase = 100,
    kRuleNameBase = 200,
    kRuleExpressionBase = 300,
    kRuleTestBase = 400,
};

const FormSpec& chapterRulesForm();

// What 测试 shows for `expression` on `text`: the total and the first ten
// matches, one a line; or why there are none (the rule stopped for its time,
// complexity or too many matches). Any thread; `stop` ends it early.
Text chapterRuleTestReport(std::string_view text, const Text& expression,
                           const std::atomic<bool>* stop = nullptr);

// Opens the window; returns once it is closed.
void openChapterRulesWindow(ReaderState& state);

}  // namespace pagora
