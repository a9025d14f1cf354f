#include "book/width_cache.h"

#include <cstdio>
#include <cstring>

#include "toolkit/kept_file.h"

namespace pagora {
namespace {

// A width file: the kept-file frame (toolkit/kept_file.h) around the number
// of entries (4 bytes) and each entry as its code (2 bytes) and its width in
// table units (4 bytes), in rising order of code.
constexpr std::string_view kMagic = "Pagora widths 1\n";
constexpr size_t kEntryBytes = 6;
// More than a file of every code and a long identity holds.
constexpr int64_t kMostFileBytes = int64_t(AdvanceTable::kSize) * kEntryBytes + (1 << 20);

}  // namespace

Text widthFileName(const FontSpec& font) {
    char name[64];
    std::snprintf(name, sizeof name, "widths-%d%s-%016llx.bin", font.sizePt, font.bold ? "b" : "",
                  static_cast<unsigned long long>(keptFileSum(font.face)));
    return name;
}

std::string encodeWidths(const Text& identity, const AdvanceTable& table) {
    std::string entries;
    uint32_t count = 0;
    const std::atomic<uint32_t>* known = table.entries();
    for (uint32_t code = 0; code < AdvanceTable::kSize; ++code) {
        const uint32_t units = known[code].load(std::memory_order_acquire);
        if (!AdvanceTable::known(units)) continue;
        putNumber(entries, code, 2);
        putNumber(entries, units, 4);
        ++count;
    }
    std::string content;
    putNumber(content, count, 4);
    return frameKeptFile(kMagic, identity, content + entries);
}

bool decodeWidths(std::string_view bytes, const Text& identity, AdvanceTable& table) {
    const std::optional<std::string_view> content = keptFileContent(bytes, kMagic, identity);
    if (!content) return false;
    const std::string_view body = *content;
    size_t at = 0;
    uint64_t count = 0;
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
    if (const auto bytes = readKeptFile(files, path_, kMostFileBytes))
        decodeWidths(*bytes, identity_, *table_);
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
