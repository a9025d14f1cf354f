#pragma once
// The results of 查找 as the side panel's third list, and going from one
// result to the next. UI thread only.
#include <cstdint>

#include "state/reader_state.h"

namespace pagora {

// The row of one hit: its page, then "chapter · …context…", the chapter named
// by its heading's first word (its number, as "第十二回").
Text findRowCaption(const FindHit& hit, int32_t linesPerPage);

// Rebuilds the flat list from state.find.hits and draws it.
void fillFindList(PanelList& panel);
// The same for the reader's panel, whatever it shows; nothing before it exists.
void refillFindList(ReaderState& state);

// Shows the page of hit `index` (0-based) with "查找 n/total" on the status
// line and marks it as the one shown; false, changing nothing, when there is
// no such hit or no page to show.
bool showFindHit(ReaderState& state, int32_t index);

// Goes to the next (`forward`) or previous hit from the page shown: the hit
// after or before the one shown when that is on this page, else the first hit
// on a later page or the last on an earlier one. At the end of the hits the
// status line says so. False when nothing was shown.
bool stepFindHit(ReaderState& state, bool forward);

}  // namespace pagora
