#include "toolkit/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "toolkit/file_names.h"
#include "toolkit/qt/fonts.h"

namespace pagora::qt {
namespace {

using FontKey = std::tuple<Text, int, bool>;

FontKey keyOf(const FontSpec& font) {
    return {font.face, font.sizePt, font.bold};
}

const QFontMetricsF& metricsFor(const FontSpec& font) {
    thread_local std::map<FontKey, std::unique_ptr<QFontMetricsF>> cache;
    auto& slot = cache[keyOf(font)];
    if (!slot) slot = std::make_unique<QFontMetricsF>(toQFont(font));
    return *slot;
}

uint32_t bigEndian(const QByteArray& table, qsizetype at, int bytes) {
    if (at < 0 || at + bytes > table.size()) return 0;
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | uint8_t(table[at + i]);
    return value;
}

// The glyphs of the basic plane, from a font's character map (formats 4 and
// 12 of the Windows Unicode tables); 0 for a character the font lacks.
std::vector<uint16_t> glyphsOfBasicPlane(const QByteArray& cmap) {
    std::vector<uint16_t> glyphs(0x10000, 0);
    qsizetype best = -1;
    int bestRank = 0;
    for (uint32_t i = 0, n = bigEndian(cmap, 2, 2); i < n; ++i) {
        const qsizetype record = 4 + 8 * qsizetype(i);
        const uint32_t platform = bigEndian(cmap, record, 2),
                       encoding = bigEndian(cmap, record + 2, 2);
        const qsizetype offset = bigEndian(cmap, record + 4, 4);
        const uint32_t format = bigEndian(cmap, offset, 2);
        const int rank = platform == 3 && encoding == 10 && format == 12 ? 2
                         : platform == 3 && encoding == 1 && format == 4 ? 1
                                                                         : 0;
        if (rank > bestRank) best = offset, bestRank = rank;
    }
    if (bestRank == 2) {
        // As many groups as the table holds, whatever its count says.
        const qsizetype room = std::max<qsizetype>(0, (cmap.size() - best - 16) / 12);
        const uint32_t n = uint32_t(std::min<qsizetype>(bigEndian(cmap, best + 12, 4), room));
        for (uint32_t g = 0; g < n; ++g) {
            const qsizetype group = best + 16 + 12 * qsizetype(g);
            const uint32_t first = bigEndian(cmap, group, 4), last = bigEndian(cmap, group + 4, 4);
            const uint32_t glyph = bigEndian(cmap, group + 8, 4);
            for (uint32_t c = first; c <= last && c < 0x10000; ++c)
                glyphs[c] = uint16_t(glyph + (c - first));
        }
    } else if (bestRank == 1) {
        const uint32_t segments = bigEndian(cmap, best + 6, 2) / 2;
        const qsizetype ends = best + 14, starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s) {
            const uint32_t last = bigEndian(cmap, ends + 2 * s, 2);
            const uint32_t first = bigEndian(cmap, starts + 2 * s, 2);
            const uint32_t delta = bigEndian(cmap, deltas + 2 * s, 2);
            const uint32_t range = bigEndian(cmap, ranges + 2 * s, 2);
            for (uint32_t c = first; c <= last && c < 0xFFFF; ++c) {
                uint32_t glyph;
                if (range == 0) {
                    glyph = c + delta;
                } else {
                    glyph = bigEndian(cmap, ranges + 2 * s + range + 2 * (c - first), 2);
                    if (glyph != 0) glyph += delta;
                }
                glyphs[c] = uint16_t(glyph);
            }
        }
    }
    return glyphs;
}

// A font's own advance table, read without laying any glyph out: most glyphs
// of a Chinese face share one advance. Where the outlines are PostScript ones
// and the font brings no bitmaps of its own, the font engine's advance of a
// glyph follows from its advance in the table alone (scaled, and rounded when
// hinted), so one glyph measured stands for every glyph of the same advance
// in that face and size. Other fonts (TrueType instructions, embedded
// bitmaps) may set a glyph's width by itself: each is measured.
class DesignAdvances {
  public:
    explicit DesignAdvances(const QFont& font) {
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid()) return;
        // TrueType outlines (their glyph locations) or bitmaps: measured one
        // by one. The PostScript outlines themselves are not fetched: a
        // Chinese face's are tens of megabytes.
        for (const char* table : {"loca", "EBLC", "CBLC", "sbix", "bloc"})
            if (!raw.fontTable(table).isEmpty()) return;
        const QByteArray hhea = raw.fontTable("hhea"), hmtx = raw.fontTable("hmtx");
        const uint32_t metrics = bigEndian(hhea, 34, 2);
        if (metrics == 0 || hmtx.size() < qsizetype(4 * metrics)) return;
        glyphs_ = glyphsOfBasicPlane(raw.fontTable("cmap"));
        advances_.resize(0x10000);
        for (size_t g = 0; g < advances_.size(); ++g)
            advances_[g] =
                uint16_t(bigEndian(hmtx, 4 * qsizetype(std::min<size_t>(g, metrics - 1)), 2));
        usable_ = true;
    }

    // The measured advance of characters like `c` when known; measures `c`
    // through `measure` otherwise and keeps its answer for the others.
    template <typename Measure>
    double advance(char16_t c, Measure&& measure) {
        const uint16_t glyph = usable_ ? glyphs_[c] : 0;
        if (glyph == 0) return measure();  // from another face, or not in this one
        const uint16_t design = advances_[glyph];
        {
            std::lock_guard lock(mutex_);
            if (auto it = measured_.find(design); it != measured_.end()) return it->second;
        }
        const double px = measure();
        std::lock_guard lock(mutex_);
        measured_.emplace(design, px);
        return px;
    }

  private:
    bool usable_ = false;
    std::vector<uint16_t> glyphs_;    // by character of the basic plane
    std::vector<uint16_t> advances_;  // by glyph, in font units
    std::mutex mutex_;
    std::unordered_map<uint16_t, double> measured_;  // by advance in font units
};

DesignAdvances& designAdvancesFor(const FontSpec& font) {
    static std::mutex mutex;
    static std::map<FontKey, std::unique_ptr<DesignAdvances>> fonts;
    std::lock_guard lock(mutex);
    auto& slot = fonts[keyOf(font)];
    if (!slot) slot = std::make_unique<DesignAdvances>(toQFont(font));
    return *slot;
}

// What a face's advances depend on: its name, style and pixel size, and its
// header (the font's revision, its dates and the sum over the whole file), so
// that another file, or the same file changed, is another face.
QString faceIdentity(const QRawFont& raw) {
    if (!raw.isValid()) return QStringLiteral("(none)");
    return raw.familyName() + "/" + raw.styleName() + "/" + QString::number(raw.pixelSize()) + "/" +
           QString::fromLatin1(raw.fontTable("head").toHex()) + "/" +
           QString::number(raw.fontTable("maxp").size());
}

}  // namespace

double QtTextMeasurer::advance(const FontSpec& font, std::string_view ch) const {
    if (ch.empty()) return 0;
    const std::u16string utf16 = textToUtf16(ch);  // four bytes: a character the code page lacks
    // One character of the basic plane straight from the font engine: the
    // same advance as the character laid out as a string, at a fraction of the
    // cost (a large book measures thousands). A combining mark alone counts
    // as nothing there, so it is laid out.
    if (utf16.size() == 1 && QChar::category(char32_t(utf16[0])) != QChar::Mark_NonSpacing) {
        return designAdvancesFor(font).advance(
            utf16[0], [&] { return metricsFor(font).horizontalAdvance(QChar(utf16[0])); });
    }
    return metricsFor(font).horizontalAdvance(QString::fromStdU16String(utf16));
}

Text QtTextMeasurer::fontIdentity(const FontSpec& font) const {
    const QFont qfont = toQFont(font);
    // The faces asked for in order, and the header of the one the font
    // resolves to: the face (and the file) that draws it. A character that
    // face lacks comes from the next one by name; the widths below show
    // whether that one changed too where the first face lacks Chinese.
    QString identity = QStringLiteral("Qt " QT_VERSION_STR "; ") + qfont.families().join(",") +
                       "; " + faceIdentity(QRawFont::fromFont(qfont));
    // Hinting and rounding as this system sets them: a few telling widths.
    const QFontMetricsF& metrics = metricsFor(font);
    for (const char16_t c : std::u16string_view(u"iW1\u4E00\uFF0C"))
        identity += " " + QString::number(metrics.horizontalAdvance(QChar(c)));
    return identity.toUtf8().toStdString();
}

}  // namespace pagora::qt
