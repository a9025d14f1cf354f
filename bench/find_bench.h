#pragma once
// Finding text's part of the book benchmark.
#include <string>

namespace pagora::bench {

// Loads a copy of the code page 936 book at `gbkPath` with a name written at
// the start of 100 lines spread through it, finds that name as 查找 does (the
// worker, the hits handed back and listed in the side panel) and times it
// from the start to the first listed hit and to the full list, beside the
// chapter index of the same file measured in the same run. Prints one block.
// False when a target is missed.
bool benchFind(const std::string& gbkPath);

}  // namespace pagora::bench
