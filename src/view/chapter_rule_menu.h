#pragma once
// The submenu 章节规则: the chapter rule the open book is indexed with. The
// rules that are on are listed by name, with 自动, which picks a rule for the
// book by its headings. A choice is kept for the book (in the choices file);
// without one 自动 indexes it. UI thread only.
#include "book/chapter_index.h"
#include "state/reader_state.h"

namespace pagora {

// The value 自动 is kept as.
extern const std::string_view kAutoChapterRuleValue;  // "自动"

// The rule kept for `book`, among the state's rules: 自动, the rule of that
// name when it is on (the default rule when it is 默认), else 自动.
ChapterRuleChoice chapterRuleChoiceOf(ReaderState& state, const Text& book);

bool isChapterRuleMenuItem(MenuItem item);

// Keeps the choice of `item` for the open book (choosing 自动 forgets the
// choice), and indexes the book again with it at once. Nothing
// happens while no book is open or when the choice cannot be kept.
void chooseChapterRuleItem(ReaderState& state, MenuItem item);

// Shows one item per rule that is on, with its name; checks the open book's
// choice (自动 when no book is open), and names the rule 自动 picked for it
// as "自动（网络小说）".
void showChapterRuleMenu(ReaderState& state);

}  // namespace pagora
