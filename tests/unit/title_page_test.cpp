// The title page of an empty start, kept in the cache directory once the
// window shows and shown from there at the next start.
#include "view/title_page.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/startup.h"
#include "appearance/window_size.h"
#include "fake/fake_toolkit.h"
#include "toolkit/kept_file.h"

namespace pagora {
namespace {

using fake::FakeToolkit;

// Face, size and colour differ from the form's defaults, so both the title page's draws and the
// canvas state left for the pages can be checked.
constexpr char kSettings[] = "[字体]\r\n字体颜色=255\r\n字体名称=黑体\r\n字体大小=12\r\n";
// The kept title page's path under the fake's root.
constexpr char kFile[] = "cache/title-page.bin";

// One start: created, the resize report that follows it, the window shown.
// The canvas's text draws and restores during it.
struct Start {
    // Counts up to the show only, taken as differences from the counters before the start.
    int draws = 0;
    int restores = 0;
};

// The counters are read before creation; the returned counts cover creation and the resize report
// but not onMainWindowShown. beforeShown runs just before the show, so a test can inspect or
// change the canvas at that moment.
Start startOnce(FakeToolkit& fake, const std::function<void()>& beforeShown = {}) {
    const int draws = fake.canvas.textDrawCount(), restores = fake.canvas.restoreCount();
    ReaderState state(fake.toolkit());
    onMainWindowCreated(state);
    onWindowResized(state);
    const Start created{fake.canvas.textDrawCount() - draws, fake.canvas.restoreCount() - restores};
    if (beforeShown) beforeShown();
    onMainWindowShown(state);
    return created;
}

// The kept file's identity, read from its frame (magic line, length, bytes).
std::string identityOf(const std::string& file) {
    // The frame opens with a magic line ending in '\n'; after it, four bytes give the identity's
    // length, and the identity follows.
    const size_t at = file.find('\n') + 1;
    size_t from = at;
    uint64_t length = 0;
    takeNumber(file, from, 4, length);
    return file.substr(from, length);
}

// At the first start no file is kept: 4 text draws (banner and help, at creation and again at the
// resize), and the file is written at the show. At the second start the pixels are restored once
// with no text drawn; the show then draws the page once (2 draws) to check it, and the matching
// file is left alone.
TEST(KeptTitlePage, ShownFromTheFileAtTheNextStartAndCheckedOnceTheWindowShows) {
    FakeToolkit fake;
    fake.writeFile("Pagora.ini", kSettings);
    const Start first = startOnce(fake);
    EXPECT_EQ(first.draws, 4) << "drawn at creation and again by the resize report";
    EXPECT_EQ(first.restores, 0);
    const std::vector<fake::DrawCall> titlePage = fake.canvas.draws();
    const std::string kept = fake.readFile(kFile);
    ASSERT_FALSE(kept.empty()) << "written once the window shows";

    int drawsWhenShown = 0;
    const Start second = startOnce(fake, [&] { drawsWhenShown = fake.canvas.textDrawCount(); });
    EXPECT_EQ(second.restores, 1);
    EXPECT_EQ(second.draws, 0) << "no text drawn before the window shows";
    EXPECT_EQ(fake.canvas.textDrawCount() - drawsWhenShown, 2) << "drawn once it shows";
    ASSERT_EQ(fake.canvas.draws().size(), titlePage.size());
    for (size_t i = 0; i < titlePage.size(); ++i) {
        EXPECT_EQ(fake.canvas.draws()[i].text, titlePage[i].text);
        EXPECT_EQ(fake.canvas.draws()[i].font, titlePage[i].font);
        EXPECT_EQ(fake.canvas.draws()[i].color, titlePage[i].color);
    }
    // After a restored start, the canvas holds the page font (not bold) and colour, as after a
    // drawn start.
    EXPECT_EQ(fake.canvas.font(), (FontSpec{"黑体", 12, false})) << "left for the pages";
    EXPECT_EQ(fake.canvas.textColor(), 255u);
    EXPECT_EQ(fake.readFile(kFile), kept) << "the same page: the file stays";
}

// Every spoiled file must be refused: no restore, the 4 draws of a plain start, and the original
// bytes written again.
TEST(KeptTitlePage, AFileThatDoesNotHoldThisPageIsDrawnOverAndWrittenAnew) {
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> spoil;  // the kept file's bytes
    } cases[] = {
        {"missing", [](const std::string&) { return std::string(); }},
        {"cut short", [](const std::string& f) { return f.substr(0, f.size() / 2); }},
        {"one byte changed",
         [](const std::string& f) {
             std::string g = f;
             g[g.size() / 2] ^= 0x20;
             return g;
         }},
        {"of another page (another size)",
         [](const std::string& f) {
             std::string identity = identityOf(f);
             // Content starts after the magic line, the four length bytes and the identity; the
             // content passed on excludes the file's final 8 bytes.
             const size_t content = f.find('\n') + 5 + identity.size();
             // Replacing the identity's text before the first ';' with 300x200 makes a well-formed
             // file that names another page size.
             identity.replace(0, identity.find(';'), "300x200");
             return frameKeptFile("Pagora title page 1\n", identity,
                                  f.substr(content, f.size() - 8 - content));
         }},
        {"not a kept file", [](const std::string&) { return std::string(5000, 'x'); }},
        {"larger than any page",
         [](const std::string& f) { return f + std::string(3 << 20, '\0'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeToolkit fake;
        fake.writeFile("Pagora.ini", kSettings);
        startOnce(fake);
        const std::string kept = fake.readFile(kFile);
        fake.writeFile(kFile, c.spoil(kept));

        const Start spoiled = startOnce(fake);
        EXPECT_EQ(spoiled.restores, 0);
        EXPECT_EQ(spoiled.draws, 4);
        EXPECT_EQ(fake.readFile(kFile), kept) << "written anew";
    }
}

// A file with the right identity but other pixels is restored first; the check at the show then
// redraws the page and writes the right pixels back.
TEST(KeptTitlePage, APageTheFontsNowDrawOtherwiseIsReplacedOnceTheWindowShows) {
    FakeToolkit fake;
    fake.writeFile("Pagora.ini", kSettings);
    startOnce(fake);
    const std::string kept = fake.readFile(kFile);
    const std::vector<fake::DrawCall> titlePage = fake.canvas.draws();
    // The same settings, other pixels: what another font would have drawn.
    fake.canvas.clear();
    fake.canvas.drawText(1, 2, "旧");
    fake.writeFile(kFile,
                   frameKeptFile("Pagora title page 1\n", identityOf(kept), fake.canvas.pixels()));

    bool oldPageShown = false;
    // Just before the show, the restored pixels still hold the foreign glyph.
    startOnce(fake, [&] { oldPageShown = fake.canvas.find("旧") != nullptr; });
    EXPECT_TRUE(oldPageShown);
    EXPECT_EQ(fake.canvas.draws().size(), titlePage.size());
    EXPECT_EQ(fake.canvas.find("旧"), nullptr);
    EXPECT_EQ(fake.readFile(kFile), kept);
}

TEST(KeptTitlePage, NothingIsKeptWhenTheStartShowsAnotherPage) {
    FakeToolkit fake;
    fake.writeFile("Pagora.ini", kSettings);
    // A resize the report brings before the window shows: the page kept would
    // be of a size no longer shown.
    startOnce(fake, [&] { fake.canvas.resize(300, 200); });
    EXPECT_EQ(fake.readFile(kFile), "");
    // Nor when no cache directory can be made.
    FakeToolkit noCache;
    noCache.writeFile("Pagora.ini", kSettings);
    // A plain file named cache blocks the directory, so nothing can be kept.
    noCache.writeFile("cache", "a file where the folder would be");
    // Each of the two starts draws all 4 times, since no page is ever restored, and the blocking
    // file keeps its bytes.
    EXPECT_EQ(startOnce(noCache).draws, 4);
    EXPECT_EQ(startOnce(noCache).draws, 4);
    EXPECT_EQ(noCache.readFile("cache"), "a file where the folder would be");
}

}  // namespace
}  // namespace pagora
