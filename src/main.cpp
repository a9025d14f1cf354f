// Pagora: a discreet reader for plain-text novels.
//   pagora [BOOK.txt]
// While a reader of this user runs, a later start hands BOOK to it and exits.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/startup.h"
#include "book/book_start.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/qt_platform.h"
#include "toolkit/qt/single_instance.h"
#include "toolkit/x11/display.h"

namespace {

// The book argument as the file system spells it, made absolute against the
// folder this start runs in (the reader that takes it over runs elsewhere).
std::string absolutePathBytes(const char* argument) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(argument, error);
    return error ? std::string(argument) : path.string();
}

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
    const std::string bookBytes = argc > 1 ? absolutePathBytes(argv[1]) : std::string();
    pagora::x11::preferX11Platform();

    pagora::qt::SingleInstance instance;
    if (!instance.isFirst()) {
        using HandOver = pagora::qt::SingleInstance::HandOver;
        HandOver outcome;
        {
            QCoreApplication application(argc, argv);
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

    const std::jthread preparing = argc > 1 ? prepareForBook(bookBytes) : std::jthread();
    QApplication application(argc, argv);
    pagora::qt::QtPlatform platform;
    instance.listen([&platform](const std::string& bytes) {
        platform.openHandedBook(bookPathFromBytes(bytes));
    });
    std::optional<pagora::Text> book;
    if (argc > 1) {
        book = bookPathFromBytes(bookBytes);
        platform.loadFontsAhead();  // its first page is drawn before the window shows
    }
    return pagora::startProgram(platform, book);
}
