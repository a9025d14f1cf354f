#pragma once
// The reader's font faces on this system. The logic names the faces of a
// Chinese desktop (宋体, 楷体, 黑体, 微软雅黑); none exists here, so each is
// substituted by an installed CJK face with simplified Chinese glyphs.
#include <QFont>
#include <QString>

#include "toolkit/canvas.h"

namespace pagora::qt {

// Registers the substitutes of the Chinese faces and gives the application's
// own widgets (menus, boxes) a simplified Chinese fallback. Call once, after
// the application object exists.
void installFontSubstitutes();

// The Qt font for `spec`: its face (code page 936) and size in points, bold
// as asked, and never anti-aliased, so that every text pixel is either the
// text colour or untouched (the colour key must not meet blended fringes).
QFont toQFont(const FontSpec& spec);

// The family a face is drawn with after substitution (for tests and checks).
QString resolvedFamily(const FontSpec& spec);

}  // namespace pagora::qt
