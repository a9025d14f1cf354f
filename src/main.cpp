// Pagora: a discreet reader for plain-text novels.
//   pagora [BOOK.txt]
#include <QApplication>
#include <filesystem>
#include <optional>

#include "app/startup.h"
#include "toolkit/codepage.h"
#include "toolkit/qt/qt_platform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    pagora::qt::QtPlatform platform;
    std::optional<pagora::Text> book;
    if (argc > 1) {
        // File names on disk are UTF-8; the reader's paths are code page 936.
        std::error_code error;
        const std::filesystem::path path = std::filesystem::absolute(argv[1], error);
        book = pagora::utf8ToCp936(error ? std::string(argv[1]) : path.string());
    }
    return pagora::startProgram(platform, book);
}
