/*
 * Builds and runs the chapter-rule editor: eight rows, each with a check box, a name box, an
 * expression box and a test button, plus a save button and a result label. ChapterRulesWindow
 * fills the rows from the state when the form is created. A test runs one row's expression on a
 * worker through LatestJob while the form keeps answering. Save checks every filled row before it
 * replaces the state's rules, writes them to Pagora.ini, refreshes the rule menu and, for a fully
 * loaded open book, rebuilds the chapter index. The form is shown with the main window off the top
 * layer until showForm returns.
 */
#include "settings_window/chapter_rules_window.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <string>

#include "book/chapter_pattern.h"
#include "book/chapter_rules.h"
#include "book/latest_job.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "view/build_chapter_index.h"
#include "view/chapter_rule_menu.h"

namespace pagora {
namespace {

// The row count follows the slot count, so each row maps to one 规则 key.
constexpr int kRows = int(kChapterRuleSlots);
constexpr int kRowTop = 30, kRowStep = 28;
constexpr size_t kShownMatches = 10;
constexpr std::string_view kTesting = "正在测试……（按“停止”停止）";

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
        // Control ids are base + row, and onClicked turns a test id back into its row by
        // subtracting kRuleTestBase.
        add(kRuleOnBase + r, K::CheckBox, "选择框_" + n, 14, y, 24, 24);
        add(kRuleNameBase + r, K::EditBox, "编辑框_名称" + n, 44, y, 108, 24);
        add(kRuleExpressionBase + r, K::EditBox, "编辑框_表达式" + n, 158, y, 360, 24);
        add(kRuleTestBase + r, K::Button, "按钮_测试" + n, 524, y, 78, 24, "测试");
    }
    // Row r sits at 30 + 28r. With eight rows the bottom line is 30 + 224 + 6 = 260, and the
    // result label gets 470 - 260 - 8 = 202 pixels of height.
    const int bottom = kRowTop + kRows * kRowStep + 6;
    add(kRuleSaveButton, K::Button, "按钮_保存", 524, bottom, 78, 28, "保存");
    add(kRuleResult, K::Label, "标签_结果", 14, bottom, 500, 470 - bottom - 8);
    return form;
}

class ChapterRulesWindow : public FormEvents {
  public:
    explicit ChapterRulesWindow(ReaderState& state)
        : state_(state), tester_(state.toolkit.events) {}

    void onCreated(Form& form) override {
        form_ = &form;
        const std::vector<ChapterRule>& rules = state_.chapters.rules;
        // Rows past the end of the rule list stay blank, and rules past the eighth get no row.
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
            test(form, control - kRuleTestBase);
        else if (control == kRuleSaveButton)
            save(form);
    }
    void onWillBeDestroyed(Form&) override {
        // Once form_ is null, a result handed in later finds no form and is dropped.
        tester_.cancel();
        form_ = nullptr;
    }

  private:
    // 测试 runs on a worker over the text the reader holds; the window goes
    // on answering, and the row's button, "停止" meanwhile, stops it.
    void test(Form& form, int row) {
        // Clicking any test button while a test runs stops that test; it does not start the
        // clicked row.
        if (testing_ >= 0) {
            tester_.cancel();
            endTest(form, "已停止测试");
            return;
        }
        const Text expression = form.text(kRuleExpressionBase + row);
        boost::regex compiled;
        Text error;
        // The expression is compiled here only to report an error before starting; the worker
        // receives the expression text.
        if (!compileChapterRule(expression, compiled, error)) {
            form.setText(kRuleResult, error);
            return;
        }
        if (state_.book.currentBookPath.empty() || state_.book.pageCount <= 0) {
            form.setText(kRuleResult, "没有打开的小说");
            return;
        }
        // testing_ is set before the job starts, so endTest knows which button to turn back to 测试.
        testing_ = row;
        form.setText(kRuleTestBase + row, "停止");
        form.setText(kRuleResult, Text(kTesting));
        // The worker lambda captures the book model and the expression by value and joins the text
        // of every box before running the rule.
        tester_.start([this, book = state_.book.model, expression](const LatestJob::Handle& job) {
            Text text;
            for (const auto& box : book.boxes()) text += box->text();
            Text report = chapterRuleTestReport(text, expression, job.stop());
            // A stopped run hands nothing in. Otherwise the report reaches the form through
            // handIn, where form_ is checked because the window may already be gone.
            if (!job.stopped())
                job.handIn([this, report = std::move(report)] {
                    if (form_) endTest(*form_, report);
                });
        });
    }
    void endTest(Form& form, const Text& result) {
        if (testing_ >= 0) form.setText(kRuleTestBase + testing_, "测试");
        testing_ = -1;
        form.setText(kRuleResult, result);
    }

    // Keeps the rows that have a name or an expression, unless one of them
    // is wrong: that one is named in the result line and nothing is kept.
    void save(Form& form) {
        // Rows are checked in order, and the first wrong one ends the save with the state and the
        // file unchanged.
        std::vector<ChapterRule> rules;
        for (int r = 0; r < kRows; ++r) {
            ChapterRule rule{form.text(kRuleNameBase + r), form.text(kRuleExpressionBase + r),
                             form.checked(kRuleOnBase + r)};
            // Fully blank rows are skipped, so gaps close up: rows 1 and 3 filled are saved as
            // slots 1 and 2.
            if (rule.name.empty() && rule.expression.empty()) continue;
            const Text row = "第" + std::to_string(r + 1) + "行：";
            // A | in the name would break the stored "on|name|expression" value, whose second bar
            // ends the name.
            if (rule.name.empty() || rule.name.find('|') != Text::npos) {
                form.setText(kRuleResult, row + "名称不能为空，也不能含有 |");
                return;
            }
            // A name must differ from kAutoChapterRuleValue and from every row already kept.
            if (rule.name == kAutoChapterRuleValue ||
                std::any_of(rules.begin(), rules.end(),
                            [&](const ChapterRule& r) { return r.name == rule.name; })) {
                form.setText(kRuleResult, row + "名称“" + rule.name + "”已经用过了，请换一个");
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
        // The index is rebuilt only when no load is running and the loaded path is the open book.
        if (!state_.book.currentBookPath.empty() && !state_.book.loadRunning &&
            state_.book.loadPath == state_.book.currentBookPath)
            buildChapterIndex(state_);
        form.setText(kRuleResult, "已保存");
    }

    ReaderState& state_;
    Form* form_ = nullptr;
    int testing_ = -1;  // the row whose test runs, -1 for none
    LatestJob tester_;  // last: destroyed first, so no test outlives the window
};

}  // namespace

const FormSpec& chapterRulesForm() {
    static const FormSpec form = buildForm();
    return form;
}

Text chapterRuleTestReport(std::string_view text, const Text& expression,
                           const std::atomic<bool>* stop) {
    // The expression runs as an enabled rule with an empty name, bounded by kChapterRuleTimeLimit
    // and the stop flag.
    const RuleRun run = runChapterRule(text, {"", expression, true}, kChapterRuleTimeLimit, stop);
    if (!run.error.empty()) return run.error;
    Text shown = "共 " + std::to_string(run.matches.size()) + " 处";
    // The count covers every match, but only the first ten are listed, each cut to 200 bytes and
    // stripped of trailing CR and LF.
    for (size_t i = 0; i < run.matches.size() && i < kShownMatches; ++i) {
        Text line(text.substr(run.matches[i].offset, std::min<size_t>(run.matches[i].length, 200)));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        shown += "\n" + line;
    }
    return shown;
}

void openChapterRulesWindow(ReaderState& state) {
    // The main window leaves the top layer while the form is shown and returns to it when showForm
    // returns.
    state.toolkit.window.setAlwaysOnTop(false);
    ChapterRulesWindow window(state);
    state.toolkit.dialogs.showForm(chapterRulesForm(), window);
    state.toolkit.window.setAlwaysOnTop(true);
}

}  // namespace pagora
