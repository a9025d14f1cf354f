#include "toolkit/qt/fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QStringList>

#include "toolkit/codepage.h"

namespace pagora::qt {
namespace {

const QString kSerifSC = QStringLiteral("Noto Serif CJK SC");
const QString kSansSC = QStringLiteral("Noto Sans CJK SC");

// Kai faces in the order we prefer them, the serif face last: a face that is
// not there is passed over when a font is matched. (Asking which are there
// would load the whole font database before the first page, which a page
// kept from an earlier start does not need.)
QStringList kaiFaces() {
    return {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL KaitiM GB"),
            QStringLiteral("Kaiti SC"), QStringLiteral("KaiTi"), kSerifSC};
}

}  // namespace

void installFontSubstitutes() {
    const QStringList serif{kSerifSC};
    const QStringList sans{kSansSC};
    const QStringList kai = kaiFaces();
    struct Face {
        const char* name;
        const QStringList& substitutes;
    };
    const Face faces[] = {
        {"宋体", serif},    {"新宋体", serif},         {"SimSun", serif}, {"NSimSun", serif},
        {"仿宋", serif},    {"FangSong", serif},       {"黑体", sans},    {"SimHei", sans},
        {"微软雅黑", sans}, {"Microsoft YaHei", sans}, {"楷体", kai},     {"KaiTi", kai},
    };
    for (const Face& face : faces) {
        QFont::insertSubstitutions(QString::fromUtf8(face.name), face.substitutes);
    }
    // Chinese in menus and boxes: simplified glyphs rather than the first CJK
    // face fontconfig happens to list.
    QFont ui = QApplication::font();
    ui.setFamilies({ui.family(), kSansSC});
    QApplication::setFont(ui);
}

QFont toQFont(const FontSpec& spec) {
    const std::u16string face = cp936ToUtf16(spec.face);
    const QString family = QString::fromStdU16String(face.empty() ? u"宋体" : face);
    // A Chinese face by its substitutes; a face without Chinese glyphs takes
    // them from the simplified face rather than whatever fontconfig offers.
    QStringList families = QFont::substitutes(family);
    if (families.isEmpty()) families << family;
    families << kSansSC;
    QFont font;
    font.setFamilies(families);
    font.setPointSize(spec.sizePt > 0 ? spec.sizePt : 9);
    font.setBold(spec.bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QString resolvedFamily(const FontSpec& spec) {
    return QFontInfo(toQFont(spec)).family();
}

}  // namespace pagora::qt
