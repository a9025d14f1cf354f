#pragma once
// The frame of a file the reader keeps in its cache directory between runs
// (measured widths, a drawn page): a magic line naming the kind and its
// version, the identity of what the content was made from (its length in 4
// bytes, then its bytes), the content, and a 64-bit FNV-1a sum of everything
// before it. Numbers are little-endian. A file is used only when it is
// whole, its sum holds and it was made from the same identity.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/services.h"

namespace pagora {

// The bytes of a kept file, unless it is larger than `mostBytes` (more than
// any sound file of its kind holds: a file put there by something else is
// not read into memory whole).
std::optional<std::string> readKeptFile(const Files& files, const Text& path, int64_t mostBytes);

std::string frameKeptFile(std::string_view magic, std::string_view identity,
                          std::string_view content);
// The content of a sound file of `magic` made from `identity`; nullopt otherwise.
std::optional<std::string_view> keptFileContent(std::string_view bytes, std::string_view magic,
                                                std::string_view identity);

// The 64-bit FNV-1a sum of `bytes`, as the frame ends with.
uint64_t keptFileSum(std::string_view bytes);

// Little-endian numbers of the files' contents.
void putNumber(std::string& out, uint64_t value, int bytes);
// Reads a number of `bytes` bytes at `at`, moving past it; false past the end.
bool takeNumber(std::string_view in, size_t& at, int bytes, uint64_t& value);

}  // namespace pagora
