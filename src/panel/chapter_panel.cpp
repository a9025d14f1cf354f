/*
 * Skips the refill until the reader has a panel list.
 */
#include "panel/chapter_panel.h"

#include "panel/side_panel.h"

namespace pagora {

void refillChapterList(ReaderState& state) {
    if (state.panel.list) fillChapterList(*state.panel.list);
}

}  // namespace pagora
