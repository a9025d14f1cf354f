#include "toolkit/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <map>
#include <memory>
#include <tuple>

#include "toolkit/file_names.h"
#include "toolkit/qt/fonts.h"

namespace pagora::qt {
namespace {

using FontKey = std::tuple<Text, int, bool>;

const QFontMetricsF& metricsFor(const FontSpec& font) {
    thread_local std::map<FontKey, std::unique_ptr<QFontMetricsF>> cache;
    auto& slot = cache[FontKey{font.face, font.sizePt, font.bold}];
    if (!slot) slot = std::make_unique<QFontMetricsF>(toQFont(font));
    return *slot;
}

}  // namespace

double QtTextMeasurer::advance(const FontSpec& font, std::string_view ch) const {
    if (ch.empty()) return 0;
    const std::u16string utf16 = textToUtf16(ch);  // four bytes: a character the code page lacks
    const QFontMetricsF& metrics = metricsFor(font);
    // One character of the basic plane straight from the font engine: the
    // same advance as the character laid out as a string, at a fraction of the
    // cost (a large book measures thousands). A combining mark alone counts
    // as nothing there, so it is laid out.
    if (utf16.size() == 1 && QChar::category(char32_t(utf16[0])) != QChar::Mark_NonSpacing)
        return metrics.horizontalAdvance(QChar(utf16[0]));
    return metrics.horizontalAdvance(QString::fromStdU16String(utf16));
}

}  // namespace pagora::qt
