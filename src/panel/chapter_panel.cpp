#include "panel/chapter_panel.h"

namespace pagora {

// The panel's list arrives with the panel service; until then there is
// nothing to refill.
void refillChapterList(ReaderState&) {}

}  // namespace pagora
