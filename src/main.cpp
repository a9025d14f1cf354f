// Pagora: a discreet reader for plain-text novels.
//   pagora [BOOK.txt]
#include <QApplication>
#include <filesystem>
#include <optional>

#include "app/startup.h"
#include "toolkit/file_names.h"
#include "toolkit/qt/qt_platform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    pagora::qt::QtPlatform platform;
    std::optional<pagora::Text> book;
    if (argc > 1) {
        // The name's bytes as the system gave them, whatever they hold.
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(argv[1], error);
        book = pagora::systemPathToText(error ? std::string(argv[1]) : path.string());
    }
    return pagora::startProgram(platform, book);
}
