#pragma once
// The side panel's chapter list.
#include "state/reader_state.h"

namespace pagora {

// Refills the panel's chapter list from state.chapterTitles, whether the panel
// is shown or not and whatever it shows; does not show it. UI thread only.
void refillChapterList(ReaderState& state);

}  // namespace pagora
