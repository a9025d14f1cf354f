#pragma once
// The yardstick of every benchmark: a plain iconv pass over the same bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace pagora::bench {

// The whole file at `path` (UTF-8 file name); empty when unreadable.
std::string readWhole(const std::string& path);

// iconv over `bytes` (already in memory, so the pass is not charged for
// reading the file) in 1 MiB pieces into a reused buffer, stepping over bad
// or cut bytes. Returns the bytes written, so the work cannot be skipped.
size_t iconvPass(std::string_view bytes, const char* from, const char* to);

}  // namespace pagora::bench
