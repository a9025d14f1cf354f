/*
 * Tests the chapter rule menu and the rules window through ReaderApp and a FakeToolkit. It covers
 * which rule indexes an opened book, how a per-book choice is kept in the book choices file, how
 * rules are read from and written to Pagora.ini, and how the window tests and saves rules. The
 * fixture writes the ini behind the hotkey reset section and runs onMainWindowCreated. Menu
 * choices go through app.onMenuItem and take effect once events are drained.
 */
#include "view/chapter_rule_menu.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "app/startup.h"
#include "book/chapter_pattern.h"
#include "bookmarks/book_choices.h"
#include "fake/fake_toolkit.h"
#include "fake/started_reader.h"
#include "settings/settings_file.h"
#include "settings_window/chapter_rules_window.h"
#include "view/open_book.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

// Two chapters of ten paragraphs; the second heading has no separator.
const std::string kBook = [] {
    // The second heading has no separator after its heading word. The default rule finds only the
    // first heading, while 网络小说 and 自动 find both.
    std::string prose;
    for (int i = 0; i < 10; ++i) prose += "　　他走进屋里，看见桌上放着一封信，信还没有拆开。\r\n";
    return "第1章 开端\r\n" + prose + "第2章第二阶段\r\n" + prose;
}();

class ChapterRuleMenu : public ::testing::Test {
  protected:
    void start(const std::string& ini) {
        fake.writeFile("Pagora.ini", std::string(fake::kResetHotkeySection) + ini);
        onMainWindowCreated(state);
    }
    // The file is rewritten and the events drained, so the index is in the titles when this
    // returns.
    void openTheBook() {
        fake.writeFile("book.txt", kBook);
        openBook(state, fake.path("book.txt"));
        fake.events.drain();
    }
    void choose(MenuItem item) {
        app.onMenuItem(item);
        fake.events.drain();
    }

    FakeToolkit fake;
    ReaderState state{fake.toolkit()};
    ReaderApp app{state, std::nullopt};
};

// 自动 is checked unless a rule was chosen, and its caption names the rule it settled on. Choosing
// rule 1 stores 默认 for this book's path and drops the caption's addition. Reopening the book uses
// the stored rule. Choosing 自动 clears the stored choice.
TEST_F(ChapterRuleMenu, AChoiceIsKeptForTheBookAndIndexesItAtOnce) {
    start("");
    openTheBook();
    const std::vector<Text> both = {"第1章 开端\r", "第2章第二阶段\r"};
    EXPECT_EQ(state.chapters.titles, both) << "自动 unless told, and it finds both";
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRuleAuto));
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRuleAuto), "自动（网络小说）");
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRule2), "网络小说");
    EXPECT_FALSE(fake.window.isMenuVisible(MenuItem::ChapterRule4)) << "no fourth rule";

    choose(MenuItem::ChapterRule1);
    EXPECT_EQ(state.chapters.titles, std::vector<Text>{"第1章 开端\r"}) << "the default rule";
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRule1));
    EXPECT_FALSE(fake.window.isMenuChecked(MenuItem::ChapterRuleAuto));
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRuleAuto), "自动");
    EXPECT_EQ(readBookChoice(fake.files, bookChoicesFilePath(fake.files), fake.path("book.txt"),
                             Text(kChapterRuleChoiceKey)),
              "默认");

    // Opened again, the book keeps its rule.
    openTheBook();
    EXPECT_EQ(state.chapters.titles.size(), 1u);

    choose(MenuItem::ChapterRule2);
    EXPECT_EQ(state.chapters.titles, both);
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRule2));
    EXPECT_FALSE(fake.window.isMenuChecked(MenuItem::ChapterRule1));

    choose(MenuItem::ChapterRuleAuto);
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRuleAuto));
    EXPECT_EQ(state.chapters.titles, both);
    EXPECT_EQ(readBookChoice(fake.files, bookChoicesFilePath(fake.files), fake.path("book.txt"),
                             Text(kChapterRuleChoiceKey)),
              "")
        << "自动 is no choice to keep";
}

// A chosen rule that fails or runs past its time gives the default rule's
// chapters, and the panel says why.
TEST_F(ChapterRuleMenu, AFailingRuleSaysWhyAndTheDefaultRuleStands) {
    // The second rule's nested quantifier meets a line of 100000 'a' characters. The result is the
    // default rule's single title, and the note both names the rule and says the default was used.
    start("[章节规则]\r\n规则1=1|默认|" + std::string(chapterPattern) +
          "\r\n规则2=1|坏的|(.*)*Z\r\n");
    fake.writeFile("book.txt", kBook + std::string(100000, 'a') + "\r\n");
    openBook(state, fake.path("book.txt"));
    fake.events.drain();
    choose(MenuItem::ChapterRule2);
    EXPECT_EQ(state.chapters.titles, std::vector<Text>{"第1章 开端\r"});
    EXPECT_NE(state.chapters.note.find("坏的"), Text::npos) << state.chapters.note;
    EXPECT_NE(state.chapters.note.find("已改用默认规则"), Text::npos) << state.chapters.note;
}

// Unchanged built-in rules write no section at all. Changed rules are written as
// 规则N=on|name|expression with N counting from 1, so rules[2] becomes 规则3. Loading the file back
// gives equal rules, and a rule that is off is hidden in the menu.
TEST_F(ChapterRuleMenu, RulesComeFromPagoraIniAndAreWrittenOnlyWhenChanged) {
    start("");
    EXPECT_EQ(state.chapters.rules, builtInChapterRules());
    const std::string untouched = *fake.files.readAll(settingsFilePath(fake.files));
    EXPECT_EQ(untouched.find("章节规则"), std::string::npos) << "a user who never changes rules";

    state.chapters.rules[2].on = false;
    state.chapters.rules.push_back({"我的", "^卷.+$", true});
    writeChapterRuleSettings(state);
    const std::string written = *fake.files.readAll(settingsFilePath(fake.files));
    EXPECT_NE(written.find("[章节规则]\r\n规则1=1|默认|"), std::string::npos);
    EXPECT_NE(written.find("规则3=0|编号行|"), std::string::npos);
    EXPECT_NE(written.find("规则4=1|我的|^卷.+$"), std::string::npos);

    ReaderState again(fake.toolkit());
    loadChapterRuleSettings(again);
    EXPECT_EQ(again.chapters.rules, state.chapters.rules);

    showChapterRuleMenu(again);
    EXPECT_FALSE(fake.window.isMenuVisible(MenuItem::ChapterRule3)) << "a rule that is off";
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRule4), "我的");
}

// The rules window, run as the user runs it: `user` acts on the open form.
void runRulesWindow(FakeToolkit& fake, ReaderState& state,
                    std::function<void(fake::FakeForm&, FormEvents&)> user) {
    // The script is set before the window opens, so it acts on the form the window opens.
    fake.dialogs.formScript = std::move(user);
    openChapterRulesWindow(state);
}

// Lets the events run until 测试 has shown its result (at most a minute).
Text testResult(FakeToolkit& fake, fake::FakeForm& form) {
    // This drains up to 600 times while the result still begins with 正在测试.
    for (int i = 0; i < 600 && form.text(kRuleResult).starts_with("正在测试"); ++i)
        fake.events.drain();
    return form.text(kRuleResult);
}

// Row i is offset i from each base, so +1 is 网络小说 and +3 is a new fourth row, reported as 第4行. An
// unbalanced parenthesis refuses the save and leaves the ini and the rules as they were.
TEST_F(ChapterRuleMenu, TheRulesWindowTestsAndSavesRules) {
    start("");
    openTheBook();
    const std::string ini = *fake.files.readAll(settingsFilePath(fake.files));
    Text tested, refused;
    runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
        EXPECT_EQ(form.text(kRuleNameBase + 1), "网络小说");
        EXPECT_TRUE(form.checked(kRuleOnBase + 1));
        form.click(events, kRuleTestBase + 1);
        tested = testResult(fake, form);
        form.setText(kRuleNameBase + 3, "我的");
        form.setText(kRuleExpressionBase + 3, "第(.章");
        form.click(events, kRuleSaveButton);
        refused = form.text(kRuleResult);
    });
    EXPECT_EQ(tested, "共 2 处\n第1章 开端\n第2章第二阶段");
    EXPECT_EQ(refused, "第4行：表达式末尾：圆括号 ( ) 不成对") << refused;
    EXPECT_EQ(*fake.files.readAll(settingsFilePath(fake.files)), ini) << "nothing kept";
    EXPECT_EQ(state.chapters.rules, builtInChapterRules());

    runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
        form.setText(kRuleNameBase + 3, "我的");
        form.setText(kRuleExpressionBase + 3, "^第.+阶段");
        // The new row starts unchecked, and this click turns it on. Saving then appends it as the
        // fourth rule and gives menu item 4 its caption.
        form.click(events, kRuleOnBase + 3);
        form.click(events, kRuleSaveButton);
    });
    ASSERT_EQ(state.chapters.rules.size(), 4u);
    EXPECT_EQ(state.chapters.rules[3], (ChapterRule{"我的", "^第.+阶段", true}));
    EXPECT_NE(fake.files.readAll(settingsFilePath(fake.files))->find("规则4=1|我的|^第.+阶段"),
              std::string::npos);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRule4), "我的");
}

// 测试 runs off the UI thread: the window answers meanwhile, the row's
// button stops it, and a rule that runs away says why.
TEST_F(ChapterRuleMenu, TestingRunsAsideAndCanBeStopped) {
    start("");
    fake.writeFile("book.txt", kBook + std::string(200000, 'a') + "\r\n");
    openBook(state, fake.path("book.txt"));
    fake.events.drain();
    Text runaway, during, stopped;
    runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
        // While the test runs, the row's button reads 停止. The runaway rule ends in a message
        // containing 已停止 instead of a count.
        form.setText(kRuleExpressionBase + 3, "(a+)+b");
        form.click(events, kRuleTestBase + 3);
        during = form.text(kRuleTestBase + 3);
        runaway = testResult(fake, form);

        form.setText(kRuleExpressionBase + 3, ".{0,2000}Z");
        form.click(events, kRuleTestBase + 3);
        // A second click stops the test, and a later drain does not overwrite the stopped message.
        form.click(events, kRuleTestBase + 3);
        stopped = form.text(kRuleResult);
        EXPECT_EQ(form.text(kRuleTestBase + 3), "测试");
        fake.events.drain();
        EXPECT_EQ(form.text(kRuleResult), stopped) << "a stopped test reports nothing";

        form.setText(kRuleExpressionBase + 3, "");
        form.click(events, kRuleTestBase + 3);
        // An empty expression is refused at once, with no events run.
        EXPECT_EQ(form.text(kRuleResult), "表达式是空的");
    });
    EXPECT_EQ(during, "停止");
    EXPECT_FALSE(runaway.starts_with("共")) << runaway;
    EXPECT_NE(runaway.find("已停止"), Text::npos) << runaway;
    EXPECT_EQ(stopped, "已停止测试");
}

// 保存 refuses a name used twice or 自动's, with the reason, and keeps nothing.
TEST_F(ChapterRuleMenu, SavingRefusesRepeatedNames) {
    start("");
    const std::string ini = *fake.files.readAll(settingsFilePath(fake.files));
    // Both a rule's name and 自动 are refused as repeated names, and the ini stays unchanged after
    // each attempt.
    for (const char* name : {"网络小说", "自动"}) {
        Text refused;
        runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
            form.setText(kRuleNameBase + 3, name);
            form.setText(kRuleExpressionBase + 3, "^第.章");
            form.click(events, kRuleSaveButton);
            refused = form.text(kRuleResult);
        });
        EXPECT_NE(refused.find("已经用过了"), Text::npos) << refused;
        EXPECT_EQ(*fake.files.readAll(settingsFilePath(fake.files)), ini) << name;
    }
}

}  // namespace
}  // namespace pagora
