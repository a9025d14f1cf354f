#include "chapters_command.h"

#include <QApplication>
#include <cstdio>

#include "app/chapter_listing.h"
#include "command_line.h"
#include "toolkit/codepage.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/qt_platform.h"

namespace pagora {
namespace {

// A heading as one field of its line: without the blanks and line ends
// around it, a tab inside it a space.
std::string headingField(const Text& heading) {
    std::string utf8 = cp936ToUtf8(heading);
    for (char& c : utf8)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    const size_t first = utf8.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return utf8.substr(first, utf8.find_last_not_of(' ') - first + 1);
}

// Standard error carries the listing's own one-line errors only: Qt's
// notes (a missing runtime folder, a font without tables for some script)
// are dropped.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pagora: %s\n", qPrintable(message));
}

}  // namespace

int runChaptersCommand(char* programName, const std::string& book,
                       const std::optional<std::string>& rule) {
    // The pages need the page's font metrics, which Qt gives without any
    // display on its offscreen platform: the same fonts, found through
    // fontconfig as on screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);
    qt::QtPlatform platform;
    ReaderState state(platform.toolkit());

    const Text path = systemPathToText(absolutePathBytes(book));
    const std::optional<Text> ruleName =
        rule ? std::optional<Text>(utf8ToCp936(*rule)) : std::nullopt;
    const ChapterListing listing = listChapters(state, path, ruleName);

    if (!listing.error.empty()) {
        std::string line = "pagora: " + book + ": " + cp936ToUtf8(listing.error);
        if (!listing.ruleNames.empty()) {
            line = "pagora: " + cp936ToUtf8(listing.error) + "; the rules are: ";
            for (size_t i = 0; i < listing.ruleNames.size(); ++i)
                line += (i ? ", " : "") + cp936ToUtf8(listing.ruleNames[i]);
        }
        std::fprintf(stderr, "%s\n", line.c_str());
        return listing.ruleNames.empty() ? 1 : 2;
    }
    for (const ListedChapter& chapter : listing.chapters)
        std::printf("%lld\t%d\t%s\n", static_cast<long long>(chapter.line), int(chapter.page),
                    headingField(chapter.heading).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace pagora
