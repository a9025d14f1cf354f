#pragma once
// The side panel's chapter list, refilled when a book's chapter index is done.
#include "state/reader_state.h"

namespace pagora {

// Refills the panel's chapter list from state.chapters.titles, whether the panel
// is shown or not and whatever it shows; does not show it. Nothing before the
// panel exists. UI thread only.
void refillChapterList(ReaderState& state);

}  // namespace pagora
