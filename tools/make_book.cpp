// make-book SIZE_MB OUT [--utf8] [--lf] [--seed=N] [--classical]
// Writes a synthetic novel (code page 936 by default) of at least SIZE_MB MiB;
// --classical in the style of an old novel, with some 4,800 distinct characters.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "book_generator.h"

int main(int argc, char** argv) {
    pagora::tools::BookOptions options;
    const char* sizeArg = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--utf8") == 0)
            options.utf8 = true;
        else if (std::strcmp(argv[i], "--classical") == 0)
            options.classical = true;
        else if (std::strcmp(argv[i], "--lf") == 0)
            options.lfOnly = true;
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            options.seed = std::strtoull(argv[i] + 7, nullptr, 10);
        else if (!sizeArg)
            sizeArg = argv[i];
        else if (!out)
            out = argv[i];
    }
    if (!sizeArg || !out) {
        std::fprintf(stderr,
                     "usage: make-book SIZE_MB OUT [--utf8] [--lf] [--seed=N] [--classical]\n");
        return 2;
    }
    options.sizeBytes = int64_t(std::strtod(sizeArg, nullptr) * 1024 * 1024);
    const std::string book = pagora::tools::generateBook(options);
    std::ofstream file(out, std::ios::binary);
    file.write(book.data(), std::streamsize(book.size()));
    return file ? 0 : 1;
}
