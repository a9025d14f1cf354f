#pragma once
// Memory a book leaves behind when it goes.

namespace pagora {

// Gives the memory the allocator keeps free (in every thread's heap) back to
// the system, so that a large book freed no longer counts as the program's.
// Any thread; takes a few milliseconds.
void returnFreedMemory();

}  // namespace pagora
