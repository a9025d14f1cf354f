#pragma once
// The submenu 章节规则: the chapter rule the open book is indexed with. The
// rules that are on are listed by name, with 自动, which picks a rule for the
// book by its headings. A choice is kept for the book (in the choices file);
// without one the default rule indexes it. UI thread only.
#include "book/chapter_index.h"
#include "state/reader_state.h"

namespace pagora {

// The value 自动 is kept as.
extern const std::string_view kAutoChapterRuleValue;  // "自动"

// The rule kept for `book`, among the state's rules: 自动, the rule of that
// name when it is on, else the default rule.
ChapterRuleChoice chapterRuleChoiceOf(ReaderState& state, const Text& book);

bool isChapterRuleMenuItem(MenuItem item);

// Keeps the choice of `item` for the open book (choosing the default rule
// forgets the choice), and indexes the book again with it at once. Nothing
// happens while no book is open or when the choice cannot be kept.
void chooseChapterRuleItem(ReaderState& state, MenuItem item);

// Shows one item per rule that is on, with its name; checks the open book's
// choice (the default rule when no book is open).
void showChapterRuleMenu(ReaderState& state);

}  // namespace pagora
