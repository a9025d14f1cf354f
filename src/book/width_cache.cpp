#include "book/width_cache.h"

#include <cstdio>
#include <cstring>

namespace pagora {
namespace {

// A width file: the magic line, the identity's length (4 bytes) and bytes,
// the number of entries (4 bytes), each entry as its code (2 bytes) and its
// width in table units (4 bytes) in rising order of code, and last a 64-bit
// FNV-1a sum of everything before it. Numbers are little-endian.
constexpr std::string_view kMagic = "Pagora widths 1\n";

uint64_t checksum(std::string_view bytes) {
    uint64_t sum = 0xCBF29CE484222325ull;
    for (unsigned char b : bytes) sum = (sum ^ b) * 0x100000001B3ull;
    return sum;
}

void putNumber(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Reads a number of `bytes` bytes at `at`, moving past it; false past the end.
bool takeNumber(std::string_view in, size_t& at, int bytes, uint64_t& value) {
    if (in.size() - at < size_t(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += size_t(bytes);
    return true;
}

constexpr size_t kEntryBytes = 6;

}  // namespace

Text widthFileName(const FontSpec& font) {
    char name[64];
    std::snprintf(name, sizeof name, "widths-%d%s-%016llx.bin", font.sizePt, font.bold ? "b" : "",
                  static_cast<unsigned long long>(checksum(font.face)));
    return name;
}

std::string encodeWidths(const Text& identity, const AdvanceTable& table) {
    std::string out(kMagic);
    putNumber(out, identity.size(), 4);
    out += identity;
    const size_t countAt = out.size();
    putNumber(out, 0, 4);
    uint32_t count = 0;
    const std::atomic<uint32_t>* entries = table.entries();
    for (uint32_t code = 0; code < AdvanceTable::kSize; ++code) {
        const uint32_t units = entries[code].load(std::memory_order_acquire);
        if (!AdvanceTable::known(units)) continue;
        putNumber(out, code, 2);
        putNumber(out, units, 4);
        ++count;
    }
    for (int i = 0; i < 4; ++i) out[countAt + size_t(i)] = char((count >> (8 * i)) & 0xFF);
    putNumber(out, checksum(out), 8);
    return out;
}

bool decodeWidths(std::string_view bytes, const Text& identity, AdvanceTable& table) {
    if (bytes.size() < kMagic.size() + 16 || bytes.substr(0, kMagic.size()) != kMagic) return false;
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    size_t at = body.size();
    uint64_t sum = 0, length = 0, count = 0;
    if (!takeNumber(bytes, at, 8, sum) || sum != checksum(body)) return false;
    at = kMagic.size();
    if (!takeNumber(body, at, 4, length) || body.size() - at < length ||
        body.substr(at, length) != identity)
        return false;
    at += length;
    if (!takeNumber(body, at, 4, count) || (body.size() - at) != count * kEntryBytes) return false;
    // Checked whole before anything is preset: a table is filled from a
    // sound file or not at all.
    const size_t first = at;
    uint64_t previous = 0, code = 0, units = 0;
    for (uint64_t i = 0; i < count; ++i) {
        takeNumber(body, at, 2, code);
        takeNumber(body, at, 4, units);
        if ((i > 0 && code <= previous) || !AdvanceTable::known(uint32_t(units))) return false;
        previous = code;
    }
    at = first;
    for (uint64_t i = 0; i < count; ++i) {
        takeNumber(body, at, 2, code);
        takeNumber(body, at, 4, units);
        table.preset(uint32_t(code), uint32_t(units));
    }
    return true;
}

std::shared_ptr<const AdvanceTable> WidthCache::tableFor(const FontSpec& font,
                                                         const TextMeasurer& measurer,
                                                         Files& files) {
    if (table_ && table_->font() == font && &table_->measurer() == &measurer) return table_;
    table_ = std::make_shared<AdvanceTable>(measurer, font);
    identity_ = measurer.fontIdentity(font);
    path_.clear();
    keptCount_ = 0;
    if (identity_.empty()) return table_;
    const Text directory = files.cacheDirectory();
    if (directory.empty()) return table_;
    path_ = directory + "/" + widthFileName(font);
    if (const auto bytes = files.readAll(path_)) decodeWidths(*bytes, identity_, *table_);
    return table_;
}

void WidthCache::keep(Files& files) {
    if (!table_ || path_.empty()) return;
    const size_t measured = table_->measuredCount();
    if (measured == keptCount_) return;
    // Failing to write costs only the measuring next time.
    files.replaceAll(path_, encodeWidths(identity_, *table_));
    keptCount_ = measured;
}

}  // namespace pagora
