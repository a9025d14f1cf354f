// The book benchmark: makes synthetic novels with the project's generator and
// measures loading, paging and the chapter index against an iconv pass over
// the same files in the same run. Usage: book_bench [megabytes [section...]]:
// each book 100 MB unless given; sections gbk, utf8, lf, broken, chapters, find, accuracy (all
// unless named).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book_bench.h"
#include "book_generator.h"
#include "chapter_accuracy.h"
#include "chapter_bench.h"
#include "find_bench.h"

namespace {

std::string writeBook(const std::filesystem::path& dir, const char* name,
                      const pagora::tools::BookOptions& options) {
    const std::filesystem::path path = dir / name;
    const std::string bytes = pagora::tools::generateBook(options);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const int64_t size = megabytes * 1000 * 1000;
    std::string pattern = (std::filesystem::temp_directory_path() / "pagora-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path dir = pattern;
    std::printf("Making the books (%lld MB each) in %s\n", (long long)megabytes, dir.c_str());
    std::fflush(stdout);
    const std::string gbk = writeBook(dir, "gbk.txt", {size, false, false, 36});
    const std::string utf8 = writeBook(dir, "utf8.txt", {size, true, false, 36});
    const std::string gbkLf = writeBook(dir, "gbk-lf.txt", {size, false, true, 36});
    // A UTF-8 book (it starts with the byte-order mark) in which every 40th
    // byte is broken: each bad sequence takes the slow way of the conversion.
    const std::string broken = [&] {
        std::string bytes = "\xEF\xBB\xBF" + pagora::tools::generateBook({size, true, false, 36});
        for (size_t at = 3; at < bytes.size(); at += 40) bytes[at] = '\xFF';
        const std::filesystem::path path = dir / "broken-utf8.txt";
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path.string();
    }();

    const auto wanted = [&](const char* section) {
        if (argc <= 2) return true;
        for (int i = 2; i < argc; ++i)
            if (std::string(argv[i]) == section) return true;
        return false;
    };
    // One function per section; each prints its own block of figures.
    bool met = true;
    if (wanted("gbk"))
        met &= pagora::bench::benchBookLoad("code page 936, CR LF", gbk, "CP936", "UTF-8", 1.0);
    if (wanted("utf8"))
        met &= pagora::bench::benchBookLoad("UTF-8, CR LF", utf8, "UTF-8", "CP936", 1.5);
    if (wanted("lf"))
        met &= pagora::bench::benchBookLoad("code page 936, LF", gbkLf, "CP936", "UTF-8", 1.0);
    if (wanted("broken"))
        met &= pagora::bench::benchBookLoad("UTF-8 with a bad byte in 40", broken, "UTF-8", "CP936",
                                            1.5);
    if (wanted("chapters")) pagora::bench::benchChapterIndex(gbk, utf8);
    if (wanted("find")) met &= pagora::bench::benchFind(gbk);
    if (wanted("accuracy")) pagora::bench::reportChapterAccuracy();

    std::filesystem::remove_all(dir);
    std::printf("%s\n", met ? "All book-load targets met." : "Some book-load target was MISSED.");
    return met ? 0 : 1;
}
