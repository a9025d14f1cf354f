// Pagora: a discreet reader for plain-text novels.
//   pagora [BOOK.txt]         (pagora --help tells the rest)
// While a reader of this user runs, a later start hands BOOK to it and exits.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/startup.h"
#include "book/book_start.h"
#include "chapters_command.h"
#include "command_line.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/qt_platform.h"
#include "toolkit/qt/session_bus.h"
#include "toolkit/qt/single_instance.h"
#include "toolkit/x11/display.h"

namespace {

// The name's bytes as the system gave them, whatever they hold.
pagora::Text bookPathFromBytes(const std::string& bytes) {
    return pagora::systemPathToText(bytes);
}

// While the window is made, a thread of its own makes what reading the first
// page of the book at `pathBytes` needs first. Only a plain file is read: a
// pipe could hold the thread, and the program's end with it.
std::jthread prepareForBook(const std::string& pathBytes) {
    return std::jthread([pathBytes] {
        std::error_code error;
        if (!std::filesystem::is_regular_file(pathBytes, error)) return;
        std::ifstream in(pathBytes, std::ios::binary);
        std::string start(pagora::kStartBytes, '\0');
        in.read(start.data(), std::streamsize(start.size()));
        start.resize(size_t(in.gcount()));
        pagora::prepareForBookStart(start);
    });
}

}  // namespace

int main(int argc, char** argv) {
    const pagora::CommandLine line = pagora::parseCommandLine(argc, argv);
    switch (line.action) {
        case pagora::CommandLine::Action::Help:
            std::fputs(pagora::commandLineHelp().c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case pagora::CommandLine::Action::Version:
            std::printf("pagora %s\n", PAGORA_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case pagora::CommandLine::Action::Wrong:
            std::fprintf(stderr, "pagora: %s\n%s", line.problem.c_str(),
                         pagora::usageText().c_str());
            return 2;
        case pagora::CommandLine::Action::Chapters:
            return pagora::runChaptersCommand(argv[0], *line.book, line.rule);
        case pagora::CommandLine::Action::Read:
            break;
    }
    const bool named = line.book.has_value();
    const std::string bookBytes = named ? pagora::absolutePathBytes(*line.book) : std::string();
    // Qt is given no arguments: the command line is the program's own.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    pagora::x11::preferX11Platform();
    pagora::qt::startNoSessionBus();

    pagora::qt::SingleInstance instance;
    if (!instance.isFirst()) {
        using HandOver = pagora::qt::SingleInstance::HandOver;
        HandOver outcome;
        {
            QCoreApplication application(qtArgc, qtArgv);
            outcome = instance.handOver(bookBytes);
        }
        if (outcome == HandOver::Taken) return 0;
        if (outcome == HandOver::NoAnswer) {
            std::fprintf(stderr, "pagora: another Pagora of this user runs but does not answer\n");
            return 1;
        }
    }
    if (const auto problem = pagora::x11::displayProblem()) {
        std::fprintf(stderr, "pagora: %s\n", problem->c_str());
        return 1;
    }

    const std::jthread preparing = named ? prepareForBook(bookBytes) : std::jthread();
    QApplication application(qtArgc, qtArgv);
    pagora::qt::QtPlatform platform;
    instance.listen([&platform](const std::string& bytes) {
        platform.openHandedBook(bookPathFromBytes(bytes));
    });
    std::optional<pagora::Text> book;
    if (named) {
        book = bookPathFromBytes(bookBytes);
        platform.loadFontsAhead();  // its first page is drawn before the window shows
    }
    return pagora::startProgram(platform, book);
}
