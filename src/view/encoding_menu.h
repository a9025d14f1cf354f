#pragma once
// The submenu 文字编码: the encoding the open book is read in. 自动 lets the
// reader judge it; any other item reads the book in that encoding, and the
// choice is kept for the book (in the choices file) until 自动 forgets it.
// UI thread only.
#include <optional>

#include "book/text_encoding.h"
#include "state/reader_state.h"

namespace pagora {

// The item of an encoding; none stands for 自动.
MenuItem encodingMenuItem(std::optional<TextEncoding> encoding);
// The encoding an item of the submenu chooses: none for 自动, and for any
// item outside the submenu (isEncodingMenuItem tells them apart).
std::optional<TextEncoding> encodingOfMenuItem(MenuItem item);
bool isEncodingMenuItem(MenuItem item);

// Keeps the choice of `item` for the open book and reads it again in that
// encoding, at the same progress (currentPage / pageCount) as before. Made
// during a load, the choice is kept for the book being loaded, which is read
// again once that load ends. Nothing happens while no book is open or when
// the choice cannot be kept.
void chooseEncoding(ReaderState& state, MenuItem item);

// Checks 自动 when the open book has no chosen encoding, and the item of the
// encoding it is read in; no other item.
void showEncodingChecks(ReaderState& state);

}  // namespace pagora
