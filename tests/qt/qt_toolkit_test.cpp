// The Qt realisation's pieces that need no X display (offscreen platform):
// fonts, the canvas's crisp text, the shape of the colour key, file filters,
// the side panel's box and bar, forms and their key events, the virtual-key
// table.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "book/decoding.h"
#include "settings/key_names.h"
#include "settings_window/settings_window.h"
#include "toolkit/codepage.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/fonts.h"
#include "toolkit/qt/key_region.h"
#include "toolkit/qt/panel_controls.h"
#include "toolkit/qt/qt_canvas.h"
#include "toolkit/qt/qt_dialogs.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_paths.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_text_measurer.h"
#include "toolkit/x11/virtual_keys.h"

namespace pagora::qt {
namespace {

// Converts a UTF-8 literal to code page 936 Text with utf8ToCp936, so face names and captions
// reach the toolkit as the same bytes a book or the settings would give it.
Text cp936(const char* utf8) {
    return utf8ToCp936(utf8);
}

// After main has installed the font substitutes, each Chinese face name must resolve to a family
// whose name contains "CJK SC" and must cover 中.
TEST(QtFonts, ChineseFacesResolveToSimplifiedChineseFonts) {
    for (const char* face : {"宋体", "楷体", "黑体", "微软雅黑"}) {
        const FontSpec spec{cp936(face), 10, false};
        EXPECT_TRUE(resolvedFamily(spec).contains("CJK SC"))
            << face << " -> " << resolvedFamily(spec).toStdString();
        EXPECT_TRUE(QFontMetrics(toQFont(spec)).inFontUcs4(U'中')) << face;
    }
    // The font is expected to be built without PreferAntialias, which matches the unblended text
    // that TextIsCrispOverTheKeyColour checks pixel by pixel.
    EXPECT_FALSE(toQFont({cp936("宋体"), 10, false}).styleStrategy() & QFont::PreferAntialias);
}

TEST(QtTextMeasurerTest, ACharacterMeasuresAsItIsLaidOut) {
    // The line breaker's advances must be the widths the canvas draws: every
    // code page 936 character in the faces a book is read in, beside the same
    // character laid out as a string. Most are not measured one by one but
    // stand for the glyphs of their advance in the font's own table, so each
    // one counts here.
    const QtTextMeasurer measurer;
    // Three Chinese faces at different sizes, one of them bold, plus a Latin face, so no single
    // font's table decides the outcome.
    for (const FontSpec& font :
         {FontSpec{cp936("宋体"), 9, false}, FontSpec{cp936("黑体"), 14, true},
          FontSpec{cp936("楷体"), 12, false}, FontSpec{"Courier", 11, false}}) {
        const QFontMetricsF metrics(toQFont(font));
        int differ = 0;
        // Walks the single bytes from 0x20 to 0x7F, then every two-byte value from 0x8140 to
        // 0xFFFF.
        for (unsigned code = 0x20; code < 0x10000; ++code) {
            // Values 0x80 to 0x813F are skipped by jumping straight to 0x8140, the first two-byte
            // code tried.
            if (code >= 0x80 && code < 0x8140) code = 0x8140;
            // bytes[0] is the high byte and bytes[1] the low one. For example, 0x41 uses only
            // bytes[1] (one byte), while 0x8140 gives the two bytes 0x81, 0x40.
            const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
            const std::string_view ch =
                code < 0x80 ? std::string_view(bytes + 1, 1) : std::string_view(bytes, 2);
            // Every value is compared, whatever cp936ToUtf16 makes of it, so the measurer must
            // agree with Qt even on bytes that decode oddly.
            const QString laidOut = QString::fromStdU16String(cp936ToUtf16(ch));
            // Mismatches are counted instead of asserted one by one, so a wrong font yields a
            // single failure that shows how many codes differ.
            if (measurer.advance(font, ch) != metrics.horizontalAdvance(laidOut)) ++differ;
        }
        EXPECT_EQ(differ, 0) << font.face << " " << font.sizePt;
    }
}

TEST(QtTextMeasurerTest, TheFontIdentityTellsFontsApart) {
    // Widths are kept between runs under it: each face, size and weight has
    // its own, and asking again gives the same.
    const QtTextMeasurer measurer;
    const FontSpec song{cp936("宋体"), 10, false};
    const Text identity = measurer.fontIdentity(song);
    // An empty identity would let cached widths from different fonts share one key.
    EXPECT_FALSE(identity.empty());
    EXPECT_EQ(measurer.fontIdentity(song), identity);
    // Each font here differs from song in exactly one thing: a size of 11, bold weight, the 黑体
    // face, or the Courier face. Each must get an identity of its own.
    for (const FontSpec& other :
         {FontSpec{cp936("宋体"), 11, false}, FontSpec{cp936("宋体"), 10, true},
          FontSpec{cp936("黑体"), 10, false}, FontSpec{"Courier", 10, false}})
        EXPECT_NE(measurer.fontIdentity(other), identity) << other.face << " " << other.sizePt;
}

TEST(QtCanvasTest, TextIsCrispOverTheKeyColour) {
    // Color values hold their bytes in the opposite order to QRgb. The key 0x010000 shows in the
    // image as 0x000001, and the text colour 0x0000FF as 0xFF0000.
    const Color key = 0x010000;
    QtCanvas canvas(200, 60);
    canvas.setBackgroundColor(key);
    canvas.clear();
    canvas.setFont({cp936("宋体"), 10, false});
    canvas.setTextColor(0x0000FF);  // red
    // Mixes Chinese and ASCII and ends with CR LF, so both the code page decoding and the line
    // break are exercised.
    canvas.drawText(4, 4, cp936("中文 Pagora\r\n第二行"));
    int text = 0, other = 0;
    const QImage& image = canvas.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Drops the alpha byte so only the RGB value is compared.
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            if (p == 0xFF0000)
                ++text;
            else if (p != 0x000001)
                ++other;  // the key is blue 1
        }
    // With antialiasing off, every pixel must be exactly the text colour or the key. Any blended
    // pixel would land in `other` and would not be cut out by the key.
    EXPECT_GT(text, 100) << "the text is drawn";
    EXPECT_EQ(other, 0) << "no blended fringe pixels";
    // CR LF goes on at x on the next line: ink below the first line's rows.
    int secondLineInk = 0;
    // Row 25 lies below the first line's text drawn from y 4 at 10pt, so red pixels there can only
    // come from the second line.
    for (int x = 0; x < 100; ++x) secondLineInk += (image.pixel(x, 25) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(secondLineInk, 0);
}

TEST(QtCanvasTest, PixelsComeBackWholeAndNothingElseIsTaken) {
    QtCanvas drawn(200, 60);
    drawn.setBackgroundColor(0x010000);
    drawn.clear();
    drawn.setTextColor(0x0000FF);
    drawn.drawText(4, 4, cp936("中文 Pagora"));
    // pixels() is the canvas's serialised form, which setPixels below must accept back.
    const std::string pixels = drawn.pixels();
    // The limit is a quarter of the raw 48000 bytes (200 × 60 × 4), so a mostly blank image must
    // encode as runs under 12000 bytes.
    EXPECT_LT(pixels.size(), size_t(200 * 60 * 4) / 4) << "runs, not every pixel";

    QtCanvas shown(200, 60);
    // The change counter is read before loading, so the test can tell whether the window would be
    // told to repaint.
    uint64_t changes = shown.changes();
    ASSERT_TRUE(shown.setPixels(pixels));
    EXPECT_EQ(shown.image(), drawn.image());
    EXPECT_GT(shown.changes(), changes) << "the window learns of it";

    // One row taller than the drawing, so the same bytes must be refused for a size that does not
    // match.
    QtCanvas other(200, 61);
    EXPECT_FALSE(other.setPixels(pixels)) << "another size";
    std::string longRun = pixels;
    // Setting bytes 8 and 9 to 0xFF makes what the test treats as the first run reach past the
    // image's end.
    longRun[8] = char(0xFF), longRun[9] = char(0xFF);  // the first run, past the end
    // The bad inputs are one byte short, one byte extra, an overlong run, and text in no such
    // format. Each must be refused all or nothing, with the image and the change counter
    // untouched.
    for (const std::string& bad :
         {pixels.substr(0, pixels.size() - 1), pixels + "x", longRun, std::string("garbage")}) {
        QtCanvas untouched(200, 60);
        const QImage before = untouched.image();
        changes = untouched.changes();
        EXPECT_FALSE(untouched.setPixels(bad));
        EXPECT_EQ(untouched.image(), before);
        EXPECT_EQ(untouched.changes(), changes);
    }
}

// `text` drawn the way the canvas draws, by Qt itself, black on white.
QImage qtDrawing(const FontSpec& font, const QString& text, int width, int height) {
    // Uses the same RGB32 format as the canvas image, so QImage equality compares like with like.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Antialiasing is off to match the canvas's crisp text; otherwise edge pixels would differ.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(toQFont(font));
    painter.setPen(Qt::black);
    // QPainter::drawText takes a baseline, so adding the ascent puts the top of the text at y 4,
    // where the canvas's drawText(4, 4, …) places it. The metrics are taken against the image so
    // they match its resolution.
    painter.drawText(QPoint(4, 4 + QFontMetrics(toQFont(font), &image).ascent()), text);
    painter.end();
    return image;
}

TEST(QtCanvasTest, FileNamesOutsideTheCodePageDrawAsThemselves) {
    const FontSpec font{cp936("宋体"), 10, false};
    const QString name = QString::fromUtf8("≡ 한국어 book😀");
    QtCanvas canvas(200, 30);
    canvas.setBackgroundColor(0xFFFFFF);
    canvas.clear();
    canvas.setFont(font);
    // systemPathToText must carry characters that code page 936 lacks through to the canvas, so
    // they are drawn as themselves.
    canvas.drawText(4, 4, systemPathToText(name.toStdString()));
    // What Qt draws for the same characters, the way the canvas draws.
    const QImage expected = qtDrawing(font, name, 200, 30);
    // Guards against a trivial pass: if Qt drew nothing for the name, a canvas that also drew
    // nothing would compare equal.
    ASSERT_NE(expected, qtDrawing(font, QString(), 200, 30));
    EXPECT_EQ(canvas.image(), expected);
    // The same Text must convert back to the exact QString for the window title.
    EXPECT_EQ(toQString(systemPathToText(name.toStdString())), name) << "the window title";
}

TEST(QtCanvasTest, EveryCharacterOfABookIsDrawnFromSomeInstalledFace) {
    // Characters the page's face lacks: drawn from a face that has them (a
    // face for the rarer hanzi, a monochrome one for emoji), each measured
    // whole, as the book text holds them (code page 936 lacks them all but Ω).
    const FontSpec font{cp936("宋体"), 12, false};
    // 𠮷 lies outside the BMP and is held in UTF-16 as a surrogate pair, so measuring must treat it
    // as one character.
    const QString line = QString::fromUtf8("𠮷 한 😀 ß Ω");
    // utf8ToAnsi gives the bytes the book text would hold for this line.
    const Text bookText = utf8ToAnsi(line.toStdString());
    QtCanvas canvas(240, 30);
    canvas.setBackgroundColor(0xFFFFFF);
    canvas.clear();
    canvas.setFont(font);
    canvas.drawText(4, 4, bookText);
    // The whole line must match, pixel for pixel, how Qt itself draws it with fallback faces.
    EXPECT_EQ(canvas.image(), qtDrawing(font, line, 240, 30)) << "drawn as Qt draws the line";

    // What a character no face has looks like (a box, or nothing).
    const QImage missing = qtDrawing(font, QString(QChar(0x0378)), 40, 30);
    const QImage blank = qtDrawing(font, QString(), 40, 30);
    const QtTextMeasurer measurer;
    const QFontMetricsF metrics(toQFont(font));
    // Each space-separated piece must draw something, must not be drawn as the missing glyph, and
    // must measure exactly as Qt's advance for the whole character.
    for (const QString& ch : line.split(' ')) {
        const QImage drawn = qtDrawing(font, ch, 40, 30);
        EXPECT_NE(drawn, blank) << ch.toStdString();
        EXPECT_NE(drawn, missing) << ch.toStdString() << " is drawn as a missing glyph";
        const Text bytes = utf8ToAnsi(ch.toStdString());
        EXPECT_EQ(measurer.advance(font, bytes), metrics.horizontalAdvance(ch)) << ch.toStdString();
    }
}

TEST(QtPathsTest, BytesQtCannotShowAreFoundAgain) {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
    // passed. A null result means no directory was made.
    std::string dir = (std::filesystem::temp_directory_path() / "pagora-qt-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(dir.data()));
    const std::string korean = dir + "/\xED\x95\x9C.txt";
    const std::string latin1 = dir + "/caf\xE9/b\x80k.txt";
    // x\xE8.txt and x\xE9.txt decode to the same QString, so a name from Qt cannot tell them
    // apart.
    const std::string alike = dir + "/x\xE8.txt";  // x\xE9.txt looks the same to Qt
    std::filesystem::create_directory(dir + "/caf\xE9");
    // Writes four files, including x\xE9.txt, so that both names in the alike pair exist.
    for (const std::string& path : {korean, latin1, alike, dir + "/x\xE9.txt"})
        std::ofstream(path) << "text";
    struct Case {
        const char* label;
        std::string bytes, expected;
    } cases[] = {
        {"UTF-8", korean, korean},
        {"a folder and a name with bytes that are not UTF-8", latin1, latin1},
        {"names Qt shows alike: the first in byte order", dir + "/x\xE9.txt", alike},
        {"no such file: as Qt writes it", dir + "/gone\xE9.txt", dir + "/gone\xEF\xBF\xBD.txt"},
    };
    // Two routes per case. The dialog route gets a QString from QFile::decodeName and must recover
    // the bytes on disk. The drop route gets a percent-encoded URL, which keeps the exact bytes.
    for (const auto& c : cases) {
        const QByteArray bytes(c.bytes.data(), qsizetype(c.bytes.size()));
        // For the alike pair, the first name in byte order (\xE8) wins, even though \xE9 was asked
        // for. A missing file comes back as Qt encodes the decoded name.
        EXPECT_EQ(systemBytesOf(QFile::decodeName(bytes)), c.expected) << c.label << " (dialog)";
        const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
        // The URL keeps every original byte, so for every case the drop gives back c.bytes, the
        // missing file included.
        EXPECT_EQ(systemBytesOf(url), c.bytes) << c.label << " (drop)";
    }
    // Removes the directory tree. An ASSERT failure above would return before this line and leave
    // it behind.
    std::filesystem::remove_all(dir);
}

TEST(QtKeyRegion, CoversExactlyThePixelsThatAreNotTheKey) {
    QImage image(6, 3, QImage::Format_RGB32);
    // QColor(0, 0, 1) is QRgb 0x000001, the image form of the key Color 0x010000 passed below.
    image.fill(QColor(0, 0, 1));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    // Only an exact match is keyed out: blue 2 differs from blue 1 by a single step and still
    // counts as not the key.
    image.setPixel(5, 2, qRgb(0, 0, 2));  // near the key is still not the key
    const QRegion region = regionNotKeyed(image, 0x010000);
    // Expects exactly the two black pixels at x 1–2 of row 0, plus the single pixel at (5, 2).
    EXPECT_EQ(region, QRegion(1, 0, 2, 1) + QRegion(5, 2, 1, 1));

    // Blended by a compositor instead, a part of the page is see-through
    // exactly where the shape would cut it out, and keeps its colours elsewhere.
    const QRect part(1, 0, 5, 3);
    // keyedOut returns just the part's rectangle, offset so that (0, 0) is the part's top-left
    // corner.
    const QImage blended = keyedOut(image, part, 0x010000);
    ASSERT_EQ(blended.size(), part.size());
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            const QPoint at = part.topLeft() + QPoint(x, y);
            const QRgb shown = blended.pixel(x, y);
            // Inside the region, pixels keep their colour at full alpha. For example, part (0, 0)
            // is image (1, 0), which is black and becomes 0xFF000000. Everywhere else is 0, fully
            // transparent.
            if (region.contains(at)) {
                EXPECT_EQ(shown, image.pixel(at) | 0xFF000000) << x << "," << y;
            } else {
                EXPECT_EQ(shown, 0u) << x << "," << y;
            }
        }
    }
}

TEST(QtPanelControls, BoxDrawsOverDarkGreyWithItsObjectsAbove) {
    QWidget parent;
    auto* widget = new PanelBoxWidget(&parent);
    widget->setGeometry(0, 0, 200, 450);
    QtPanelBox box;
    // The box draws only after a widget is attached; its width is taken from that widget.
    box.attach(widget);
    EXPECT_EQ(box.width(), 200);
    box.clear();
    // clear fills with dark grey 0x333333.
    EXPECT_EQ(widget->drawing().pixel(100, 100) & 0xFFFFFF, 0x333333u);
    // In Color byte order, 0x0000FFFF appears in the image as yellow 0xFFFF00, the colour counted
    // below.
    box.setTextColor(0x0000FFFF);
    box.drawText(20, 2, cp936("旅途"));
    EXPECT_GT(box.textWidth(cp936("旅途")), box.textWidth("x"));
    // Empty text measures 0, and the two-character caption measures wider than "x".
    EXPECT_EQ(box.textWidth(""), 0);
    const QImage& drawn = widget->drawing();
    int yellow = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 60; ++x) yellow += (drawn.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    EXPECT_GT(yellow, 10) << "the caption in the text colour";
    // With this angle set, the caption drawn at (16, 20) is expected to the left of x and below y,
    // so the count scans x 0–15 and y 20–35.
    box.setFontAngle(2700);
    box.drawText(16, 20, ">");  // turned: it reaches left of x and down from y
    // (A hidden box draws once its drawing is looked at.)
    const QImage& again = widget->drawing();
    int turned = 0;
    for (int y = 20; y < 36; ++y)
        for (int x = 0; x < 16; ++x) turned += (again.pixel(x, y) & 0xFFFFFF) == 0xFFFF00;
    EXPECT_GT(turned, 3);

    // A 200 × 16 bitmap of one colour. Ids start at 1, because objectAt returns 0 for "no object".
    const int id =
        box.createObject({200, 16, std::vector<Color>(200 * 16, 0x00FF4E00)}, 65, 0, 0, false);
    EXPECT_EQ(id, 1);
    // Objects start hidden, and a hidden object is not hit.
    EXPECT_EQ(widget->objectAt({5, 20}), 0) << "invisible";
    // Moved to y 16, the object covers rows 16 to 31: (5, 20) hits it, while (5, 40) is below it.
    box.moveObject(id, 0, 16);
    box.setObjectVisible(id, true);
    EXPECT_EQ(widget->objectAt({5, 20}), id);
    EXPECT_EQ(widget->objectAt({5, 40}), 0);
    // clear repaints the background but keeps created objects and their places.
    box.clear();
    EXPECT_EQ(widget->objectAt({5, 20}), id) << "clearing keeps the objects";
}

TEST(QtPanelControls, BarKeepsItsFormRangeAndRefusesAnEmptyOne) {
    QScrollBar scrollBar(Qt::Vertical);
    // setUpPanelBar gives the bar its form's range of 0–100, a single step of 1 and a page step of
    // 10. The callback here returns no form.
    setUpPanelBar(&scrollBar, [] { return nullptr; });
    QtPanelBar bar;
    bar.attach(&scrollBar);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(scrollBar.singleStep(), 1);
    EXPECT_EQ(scrollBar.pageStep(), 10);
    // Position 50 is set so that the later, smaller maximum has something to clamp.
    bar.setPosition(50);
    // A maximum of 0 would leave an empty range, so it is refused and returns false, leaving 100
    // in place.
    EXPECT_FALSE(bar.setMaximum(0));
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_TRUE(bar.setMaximum(7));
    // Lowering the maximum from 100 to 7 pulls position 50 down to 7.
    EXPECT_EQ(bar.position(), 7) << "the position follows a smaller maximum";
}

TEST(QtDialogsTest, FileFiltersNameTheirPatterns) {
    struct Case {
        QString filter;
        QStringList expected;
    } cases[] = {
        {QString::fromUtf8("*.txt（Txt文件）"), {QString::fromUtf8("*.txt（Txt文件） (*.txt)")}},
        {"Text (*.txt)", {"Text (*.txt)"}},
        {"Text|*.txt|All|*.*", {"Text (*.txt)", "All (*.*)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(QtVirtualKeys, EveryNamedKeyHasASymbolThatLeadsBack) {
    // Only codes 0–255 that keyName names are checked; unnamed codes are skipped.
    for (int32_t code = 0; code < 256; ++code) {
        if (keyName(code).empty()) continue;
        const uint32_t keysym = x11::keysymOfVirtualKey(code);
        ASSERT_NE(keysym, 0u) << code;
        // The left and right Shift and Ctrl keys press as Shift and Ctrl.
        const int32_t back = code >= 160 && code <= 163 ? 16 + (code - 160) / 2 : code;
        EXPECT_EQ(x11::virtualKeyOfKeysym(keysym), back) << code;
    }
    // Lower- and upper-case keysyms lead to the same virtual key 'Q'.
    EXPECT_EQ(x11::virtualKeyOfKeysym('q'), 'Q');
    EXPECT_EQ(x11::virtualKeyOfKeysym('Q'), 'Q');
    // Code 0 and an out-of-range code both give no keysym.
    EXPECT_EQ(x11::keysymOfVirtualKey(0), 0u);
    EXPECT_EQ(x11::keysymOfVirtualKey(99999), 0u);
    EXPECT_EQ(x11::virtualKeyOfKeysym(0x1008ff14), 179) << "a media key";
}

// Records what a form reports.
struct FormLog : FormEvents {
    // Each callback appends one string, so tests check both the order and the details of events.
    void onCreated(Form&) override { log.push_back("created"); }
    void onGotFocus(Form&, int control) override {
        log.push_back("focus " + std::to_string(control));
    }
    void onKeyPressed(Form&, int control, int32_t key, int32_t mask) override {
        log.push_back("key " + std::to_string(control) + " " + std::to_string(key) + " " +
                      std::to_string(mask));
    }
    // Reads checked() while handling the click, so the entry records the state after the click.
    void onClicked(Form& form, int control) override {
        log.push_back("click " + std::to_string(control) +
                      (form.checked(control) ? " on" : " off"));
    }
    void onWillBeDestroyed(Form&) override { log.push_back("destroyed"); }
    std::vector<std::string> log;
};

TEST(QtFormTest, ControlsSitWhereTheFormSaysAndBoxesTakeEveryKey) {
    FormLog events;
    // Builds the settings form's layout with FormLog receiving its events, and no parent.
    QtForm form(settingsForm(), events, nullptr);
    EXPECT_EQ(form.size(), QSize(446, 338));
    QWidget* edit = form.control(kEditNextPage);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->objectName(), QString::fromUtf8("编辑框_下一页"));
    // The geometry is relative to the hotkey group, which is the edit's parent.
    EXPECT_EQ(edit->geometry(), QRect(73, 55, 120, 25));
    EXPECT_EQ(edit->parentWidget(), form.control(kHotkeyGroup));

    form.setText(kEditNextPage, cp936("Alt键+2键"));
    // Ctrl+A and Tab go straight to the edit box. Neither may change its text, and both are
    // reported as key events.
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    QApplication::sendEvent(edit, &ctrlA);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(edit, &tab);
    EXPECT_EQ(form.text(kEditNextPage), cp936("Alt键+2键")) << "typing never enters";
    ASSERT_EQ(events.log.size(), 2u);
    // Ctrl+A is expected as key 65 with mask 1. Two entries are expected in all.
    EXPECT_EQ(events.log[0], "key " + std::to_string(kEditNextPage) + " 65 1");

    auto* check = qobject_cast<QCheckBox*>(form.control(kModeCheck));
    ASSERT_TRUE(check);
    check->click();
    EXPECT_EQ(events.log.back(), "click " + std::to_string(kModeCheck) + " on");

    struct Row {
        int set, expected;
    } rows[] = {{3, 3}, {99, 7}, {-1, -1}, {-5, -1}, {0, 0}};
    for (const Row& r : rows) {
        form.setCurrentRow(kSizeCombo, r.set);
        EXPECT_EQ(form.currentRow(kSizeCombo), r.expected) << r.set;
    }
    // The colour must come back unchanged, with no swap of byte order on the way.
    form.setColor(kColorPicker, 0x123456);
    EXPECT_EQ(form.color(kColorPicker), 0x123456u);
    form.setEnabled(kFaceCombo, false);
    EXPECT_FALSE(form.enabled(kFaceCombo));
}

}  // namespace
}  // namespace pagora::qt

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is created, so the tests run with no X
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication removes the Qt options from argc and argv before gtest parses the rest.
    QApplication app(argc, argv);
    // Substitutes are installed before any test resolves a face.
    pagora::qt::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
