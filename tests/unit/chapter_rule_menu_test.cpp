#include "view/chapter_rule_menu.h"

#include <gtest/gtest.h>

#include "app/reader_app.h"
#include "app/startup.h"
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

TEST_F(ChapterRuleMenu, AChoiceIsKeptForTheBookAndIndexesItAtOnce) {
    start("");
    openTheBook();
    EXPECT_EQ(state.chapters.titles, std::vector<Text>{"第1章 开端\r"}) << "the default rule";
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRule1));
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRule2), "网络小说");
    EXPECT_FALSE(fake.window.isMenuVisible(MenuItem::ChapterRule4)) << "no fourth rule";

    choose(MenuItem::ChapterRule2);
    EXPECT_EQ(state.chapters.titles, (std::vector<Text>{"第1章 开端\r", "第2章第二阶段\r"}));
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRule2));
    EXPECT_FALSE(fake.window.isMenuChecked(MenuItem::ChapterRule1));
    EXPECT_EQ(readBookChoice(fake.files, bookChoicesFilePath(fake.files), fake.path("book.txt"),
                             Text(kChapterRuleChoiceKey)),
              "网络小说");

    // Opened again, the book keeps its rule.
    openTheBook();
    EXPECT_EQ(state.chapters.titles.size(), 2u);

    choose(MenuItem::ChapterRuleAuto);
    EXPECT_TRUE(fake.window.isMenuChecked(MenuItem::ChapterRuleAuto));
    EXPECT_EQ(state.chapters.titles.size(), 2u) << "自动 takes the rule that finds both";

    choose(MenuItem::ChapterRule1);
    EXPECT_EQ(state.chapters.titles.size(), 1u);
    EXPECT_EQ(readBookChoice(fake.files, bookChoicesFilePath(fake.files), fake.path("book.txt"),
                             Text(kChapterRuleChoiceKey)),
              "")
        << "the default rule is no choice to keep";
}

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
    fake.dialogs.formScript = std::move(user);
    openChapterRulesWindow(state);
}

TEST_F(ChapterRuleMenu, TheRulesWindowTestsAndSavesRules) {
    start("");
    openTheBook();
    const std::string ini = *fake.files.readAll(settingsFilePath(fake.files));
    Text tested, refused;
    runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
        EXPECT_EQ(form.text(kRuleNameBase + 1), "网络小说");
        EXPECT_TRUE(form.checked(kRuleOnBase + 1));
        form.click(events, kRuleTestBase + 1);
        tested = form.text(kRuleResult);
        form.setText(kRuleNameBase + 3, "我的");
        form.setText(kRuleExpressionBase + 3, "第(.章");
        form.click(events, kRuleSaveButton);
        refused = form.text(kRuleResult);
    });
    EXPECT_EQ(tested, "共 2 处\n第1章 开端\n第2章第二阶段");
    EXPECT_NE(refused.find("Unmatched marking parenthesis"), Text::npos) << refused;
    EXPECT_EQ(*fake.files.readAll(settingsFilePath(fake.files)), ini) << "nothing kept";
    EXPECT_EQ(state.chapters.rules, builtInChapterRules());

    runRulesWindow(fake, state, [&](fake::FakeForm& form, FormEvents& events) {
        form.setText(kRuleNameBase + 3, "我的");
        form.setText(kRuleExpressionBase + 3, "^第.+阶段");
        form.click(events, kRuleOnBase + 3);
        form.click(events, kRuleSaveButton);
    });
    ASSERT_EQ(state.chapters.rules.size(), 4u);
    EXPECT_EQ(state.chapters.rules[3], (ChapterRule{"我的", "^第.+阶段", true}));
    EXPECT_NE(fake.files.readAll(settingsFilePath(fake.files))->find("规则4=1|我的|^第.+阶段"),
              std::string::npos);
    EXPECT_EQ(fake.window.menuCaption(MenuItem::ChapterRule4), "我的");
}

// A catastrophic expression over a long line is stopped with a message, and
// the reader goes on.
TEST_F(ChapterRuleMenu, ARunawayRuleIsStoppedWithAMessage) {
    start("");
    fake.writeFile("book.txt", std::string(200000, 'a') + "\r\n");
    openBook(state, fake.path("book.txt"));
    fake.events.drain();
    const Text result = testChapterRule(state, "(a+)+b");
    EXPECT_FALSE(result.empty());
    EXPECT_FALSE(result.starts_with("共")) << result;
}

}  // namespace
}  // namespace pagora
