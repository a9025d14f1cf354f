/*
 * Draws the reader's title page, a bold banner over the help text, and lets a later start restore
 * it from a kept file of canvas pixels instead of drawing it. showTitlePageAtStart records in
 * state.titlePage an identity built from the canvas size, colours, font and a sum of the help
 * text. It restores the kept pixels only when keptFileContent accepts the file for that identity.
 * keepTitlePage writes the file only while startTitlePageStands holds: no book page shown, no load
 * running, identity unchanged. forgetTitlePage clears the record, so a page drawn over the title
 * page is never kept.
 */
#include "view/title_page.h"

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "toolkit/kept_file.h"

namespace pagora {

const Text& helpText() {
    // Built once on the first call and shared by every later call.
    static const Text text = [] {
        const char* const lines[] = {
            "",
            "一 小软特点 ",
            "",
            "   绿色单文件/智能分段/完全透明/自动翻页/自定义快捷键",
            "",
            "二 快捷键",
            "",
            "   打开小说: 鼠标右键菜单/支持直接拖入文件",
            "",
            "   Boss  键: 鼠标中键单击、可自定义热键",
            "",
            "   右键菜单: 鼠标右键单击 ",
            " ",
            "             [打开小说 增加书签 书签历史 窗口置顶]",
            "",
            "   小说目录: 鼠标左键单击左上方\"≡\" 区域",
            "",
            // The right half turns to the next page and the left half back.
            "   下翻页键: 鼠标点击右区域、可自定义热键",
            "",
            "   上翻页键: 鼠标单击左区域、可自定义热键",
            "",
            "   透明开关: 可自定义 [文字也透明、终极隐藏]",
            "",
            "   书签历史: 正常退出自动保存书签历史,可手动保存书签",
        };
        // The first entry starts the text and each later one is preceded by CR LF, so 24 entries
        // give 23 separators and the text never ends in a line break.
        Text joined = lines[0];
        for (size_t i = 1; i < std::size(lines); ++i) joined += Text("\r\n") + lines[i];
        return joined;
    }();
    return text;
}

namespace {

constexpr std::string_view kTitleMagic = "Pagora title page 1\n";
constexpr char kTitleFileName[] = "title-page.bin";

// Everything the title page's pixels follow from, but the fonts' files.
Text titlePageIdentity(const ReaderState& state) {
    const Canvas& canvas = state.toolkit.canvas;
    const FontSpec& font = state.look.font;
    // The help text's sum is part of the identity, so a page kept from other help text is not
    // restored. It is computed once because the text never changes.
    static const uint64_t helpSum = keptFileSum(helpText());
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  "%dx%d; background %06x; text %06x; %d pt%s; help %016llx; ", canvas.width(),
                  canvas.height(), unsigned(canvas.backgroundColor()),
                  unsigned(state.look.fontColor), font.sizePt, font.bold ? " bold" : "",
                  static_cast<unsigned long long>(helpSum));
    // The face name is appended after the fixed-size part, so a long face name is never cut short
    // by the buffer.
    return numbers + font.face;
}

Text titlePageFile(ReaderState& state) {
    // No cache directory gives an empty path, which the callers take as keeping nothing: the page
    // is then always drawn and never written.
    const Text directory = state.toolkit.files.cacheDirectory();
    return directory.empty() ? Text() : directory + "/" + kTitleFileName;
}

// The kept file, unless it is larger than any page of the canvas's size
// could make it (six bytes a pixel at worst, and its frame).
std::optional<std::string> readKeptPage(ReaderState& state, const Text& path) {
    const Canvas& canvas = state.toolkit.canvas;
    // For a 400x300 canvas the limit is 400*300*6 + 65536 = 785536 bytes. The int64_t cast keeps
    // the product from overflowing int on large canvases.
    return readKeptFile(state.toolkit.files, path,
                        int64_t(canvas.width()) * canvas.height() * 6 + 64 * 1024);
}

// As drawTitlePage leaves the canvas.
void setPageFontAndColor(ReaderState& state) {
    state.toolkit.canvas.setTextColor(state.look.fontColor);
    state.toolkit.canvas.setFont(state.look.font);
}

}  // namespace

void drawTitlePage(ReaderState& state) {
    Canvas& canvas = state.toolkit.canvas;
    // The banner keeps the canvas's current face and changes only weight and size: bold 10 pt for
    // the name, then regular 10 pt for the help text.
    FontSpec banner = canvas.font();
    banner.bold = true;
    banner.sizePt = 10;
    canvas.setFont(banner);
    canvas.clear();
    canvas.drawText(12, 12, "Pagora 小说阅读器");
    banner.bold = false;
    canvas.setFont(banner);
    canvas.drawText(12, 40, helpText());

    setPageFontAndColor(state);
}

void showTitlePageAtStart(ReaderState& state) {
    KeptTitlePage& kept = state.titlePage;
    // The identity is recorded before any file is read, so keepTitlePage can write a file even
    // when none was restored. fromFile false with sum 0 marks a drawn page.
    kept = {titlePageIdentity(state), false, 0};
    const Text path = titlePageFile(state);
    // Any failure falls through to drawing: no cache directory, no readable file, a file over the
    // size limit, keptFileContent giving nothing, or pixels the canvas refuses.
    if (const auto bytes = path.empty() ? std::nullopt : readKeptPage(state, path)) {
        const auto pixels = keptFileContent(*bytes, kTitleMagic, kept.identity);
        if (pixels && state.toolkit.canvas.setPixels(*pixels)) {
            // setPixels brings back only the picture, so the font and colour that drawTitlePage
            // would have left are set here as well.
            setPageFontAndColor(state);
            kept.fromFile = true;
            // The sum of the restored pixels lets keepTitlePage skip rewriting a file whose page
            // redraws the same.
            kept.fileSum = keptFileSum(*pixels);
            return;
        }
    }
    drawTitlePage(state);
}

namespace {

// The canvas shows the title page of the start, for the settings it was
// drawn from.
bool startTitlePageStands(const ReaderState& state) {
    // An empty identity means nothing was recorded or forgetTitlePage ran. A currentPage of 0 or
    // less means no book page is shown. A changed size, colour or font makes the pixels stale.
    return !state.titlePage.identity.empty() && state.book.currentPage <= 0 &&
           !state.book.loadRunning && titlePageIdentity(state) == state.titlePage.identity;
}

}  // namespace

bool titlePageFromFileStands(const ReaderState& state) {
    return state.titlePage.fromFile && startTitlePageStands(state);
}

void keepTitlePage(ReaderState& state) {
    const bool stands = startTitlePageStands(state);
    // The record is cleared in every case, so the page is written at most once per start.
    const KeptTitlePage kept = std::exchange(state.titlePage, {});
    if (!stands) return;
    const Text path = titlePageFile(state);
    if (path.empty()) return;
    // A restored page is drawn again before its pixels are taken, because this run's fonts may
    // draw it differently from the run that kept the file.
    if (kept.fromFile) drawTitlePage(state);
    const std::string pixels = state.toolkit.canvas.pixels();
    // A fresh drawing with the kept file's sum means the file already holds this page, so it is
    // not rewritten.
    if (kept.fromFile && keptFileSum(pixels) == kept.fileSum) return;
    // Failing to write costs only the drawing at the next start.
    state.toolkit.files.replaceAll(path, frameKeptFile(kTitleMagic, kept.identity, pixels));
}

void forgetTitlePage(ReaderState& state) {
    state.titlePage = {};
}

}  // namespace pagora
