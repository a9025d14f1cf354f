#include "toolkit/qt/qt_text_measurer.h"

#include <QFontMetricsF>
#include <map>
#include <memory>
#include <tuple>

#include "toolkit/codepage.h"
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
    const std::u16string utf16 = cp936ToUtf16(ch);
    return metricsFor(font).horizontalAdvance(QString::fromStdU16String(utf16));
}

}  // namespace pagora::qt
