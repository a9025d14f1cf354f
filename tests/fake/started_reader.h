#pragma once
// Helpers for tests that run a started reader on the fake toolkit.
#include "fake/fake_toolkit.h"
#include "state/reader_state.h"

namespace pagora::fake {

// The 热键 section as a reset writes it.
extern const char kResetHotkeySection[];

// Writes a book of `pages` full pages of short lines at the state's
// linesPerPage, opens it and waits for its load; the pages counted.
int openBookOfPages(FakeToolkit& fake, ReaderState& state, int pages);

}  // namespace pagora::fake
