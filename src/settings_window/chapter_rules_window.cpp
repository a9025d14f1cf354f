#include "settings_window/chapter_rules_window.h"

#include <boost/regex.hpp>
#include <chrono>
#include <string>

#include "book/chapter_pattern.h"
#include "book/chapter_rules.h"
#include "book/chapter_text.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "view/build_chapter_index.h"
#include "view/chapter_rule_menu.h"

namespace pagora {
namespace {

constexpr int kRows = int(kChapterRuleSlots);
constexpr int kRowTop = 30, kRowStep = 28;
// 测试 on a whole book stops a rule that runs longer than this.
constexpr std::chrono::milliseconds kTestLimit{3000};
constexpr size_t kShownMatches = 10;

FormSpec buildForm() {
    using K = FormControlKind;
    FormSpec form{"章节规则", 60, 60, 612, 470, {}};
    auto add = [&form](int id, K kind, Text name, int x, int y, int w, int h, Text text = {}) {
        form.controls.push_back(
            {id, kind, std::move(name), -1, x, y, w, h, std::move(text), {}, false, false});
    };
    add(kRuleHeaderOn, K::Label, "标签_使用", 10, 6, 40, 20, "使用");
    add(kRuleHeaderName, K::Label, "标签_名称", 44, 6, 100, 20, "名称");
    add(kRuleHeaderExpression, K::Label, "标签_表达式", 158, 6, 100, 20, "表达式");
    for (int r = 0; r < kRows; ++r) {
        const int y = kRowTop + r * kRowStep;
        const std::string n = std::to_string(r + 1);
        add(kRuleOnBase + r, K::CheckBox, "选择框_" + n, 14, y, 24, 24);
        add(kRuleNameBase + r, K::EditBox, "编辑框_名称" + n, 44, y, 108, 24);
        add(kRuleExpressionBase + r, K::EditBox, "编辑框_表达式" + n, 158, y, 360, 24);
        add(kRuleTestBase + r, K::Button, "按钮_测试" + n, 524, y, 78, 24, "测试");
    }
    const int bottom = kRowTop + kRows * kRowStep + 6;
    add(kRuleSaveButton, K::Button, "按钮_保存", 524, bottom, 78, 28, "保存");
    add(kRuleResult, K::Label, "标签_结果", 14, bottom, 500, 470 - bottom - 8);
    return form;
}

class ChapterRulesWindow : public FormEvents {
  public:
    explicit ChapterRulesWindow(ReaderState& state) : state_(state) {}

    void onCreated(Form& form) override {
        const std::vector<ChapterRule>& rules = state_.chapters.rules;
        for (int r = 0; r < kRows && size_t(r) < rules.size(); ++r) {
            form.setChecked(kRuleOnBase + r, rules[size_t(r)].on);
            form.setText(kRuleNameBase + r, rules[size_t(r)].name);
            form.setText(kRuleExpressionBase + r, rules[size_t(r)].expression);
        }
    }
    void onGotFocus(Form&, int) override {}
    void onKeyPressed(Form&, int, int32_t, int32_t) override {}
    void onClicked(Form& form, int control) override {
        if (control >= kRuleTestBase && control < kRuleTestBase + kRows)
            form.setText(kRuleResult, testChapterRule(state_, form.text(control - kRuleTestBase +
                                                                        kRuleExpressionBase)));
        else if (control == kRuleSaveButton)
            save(form);
    }
    void onWillBeDestroyed(Form&) override {}

  private:
    // Keeps the rows that have a name or an expression, unless one of them
    // is wrong: that one is named in the result line and nothing is kept.
    void save(Form& form) {
        std::vector<ChapterRule> rules;
        for (int r = 0; r < kRows; ++r) {
            ChapterRule rule{form.text(kRuleNameBase + r), form.text(kRuleExpressionBase + r),
                             form.checked(kRuleOnBase + r)};
            if (rule.name.empty() && rule.expression.empty()) continue;
            const Text row = "第" + std::to_string(r + 1) + "行：";
            if (rule.name.empty() || rule.name.find('|') != Text::npos) {
                form.setText(kRuleResult, row + "名称不能为空，也不能含有 |");
                return;
            }
            boost::regex compiled;
            Text error;
            if (!compileChapterRule(rule.expression, compiled, error)) {
                form.setText(kRuleResult, row + error);
                return;
            }
            rules.push_back(std::move(rule));
        }
        state_.chapters.rules = std::move(rules);
        writeChapterRuleSettings(state_);
        showChapterRuleMenu(state_);
        if (!state_.book.currentBookPath.empty() && !state_.book.loadRunning &&
            state_.book.loadPath == state_.book.currentBookPath)
            buildChapterIndex(state_);
        form.setText(kRuleResult, "已保存");
    }

    ReaderState& state_;
};

}  // namespace

const FormSpec& chapterRulesForm() {
    static const FormSpec form = buildForm();
    return form;
}

Text testChapterRule(ReaderState& state, const Text& expression) {
    boost::regex compiled;
    Text error;
    if (!compileChapterRule(expression, compiled, error)) return error;
    if (state.book.currentBookPath.empty() || state.book.pageCount <= 0) return "没有打开的小说";
    auto file = state.toolkit.files.openForReading(state.book.currentBookPath);
    if (!file) return "载入TXT失败！";
    const Text text = readChapterSearchText(*file, state.book.model.encoding());
    const RuleRun run = runChapterRule(text, {"", expression, true}, kTestLimit);
    if (!run.error.empty()) return run.error;
    Text shown = "共 " + std::to_string(run.matches.size()) + " 处";
    for (size_t i = 0; i < run.matches.size() && i < kShownMatches; ++i) {
        Text line = text.substr(run.matches[i].offset, run.matches[i].length);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        shown += "\n" + line;
    }
    return shown;
}

void openChapterRulesWindow(ReaderState& state) {
    state.toolkit.window.setAlwaysOnTop(false);
    ChapterRulesWindow window(state);
    state.toolkit.dialogs.showForm(chapterRulesForm(), window);
    state.toolkit.window.setAlwaysOnTop(true);
}

}  // namespace pagora
