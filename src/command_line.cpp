/*
 * Turns argv into a CommandLine with getopt_long, then applies a precedence: help, then version,
 * then the book count and the pairing of --rule with --chapters. Anything else reads, with or
 * without a book. Also makes a book argument absolute and supplies the usage and help texts.
 */
#include "command_line.h"

#include <getopt.h>

#include <filesystem>

namespace pagora {
namespace {

// Long-only options take values from 256 up, beyond any byte, so they cannot collide with the
// short letters h and V.
enum Option { kHelp = 'h', kVersion = 'V', kChapters = 256, kRule };

const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"chapters", no_argument, nullptr, kChapters},
    {"rule", required_argument, nullptr, kRule},
    {nullptr, 0, nullptr, 0},
};

CommandLine wrong(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool help = false, version = false, chapters = false;
    opterr = 0;  // the messages are the program's own
    // Resetting optind to 1 makes each call start again from argv[1], so parsing twice gives the
    // same result.
    optind = 1;
    for (;;) {
        // The leading ':' makes a missing argument return ':' rather than '?', which the switch
        // tells apart from an unknown option.
        const int option = getopt_long(argc, argv, ":hV", kOptions, nullptr);
        if (option == -1) break;
        switch (option) {
            case kHelp:
                help = true;
                break;
            case kVersion:
                version = true;
                break;
            case kChapters:
                chapters = true;
                break;
            case kRule:
                line.rule = optarg;
                break;
            case ':':
                // optind has already stepped past the option, so argv[optind - 1] is the option
                // that lacked its argument, such as "--rule".
                return wrong(std::string("option '") + argv[optind - 1] + "' needs an argument");
            default: {
                // optopt holds the letter of an unknown short option; for an unknown long one it
                // is 0, and the whole argument is shown instead.
                const std::string name =
                    optopt ? std::string("-") + char(optopt) : std::string(argv[optind - 1]);
                return wrong("unknown option '" + name + "'");
            }
        }
    }
    // Help wins over version and over every check below: "--help a b" shows the help even though
    // two books are given.
    if (help) {
        line.action = CommandLine::Action::Help;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    // Only non-option arguments remain from optind on, since getopt_long moves them behind the
    // options.
    if (argc - optind > 1) return wrong("one book at a time");
    if (optind < argc) line.book = argv[optind];
    // --rule without --chapters is refused even when a book is given; the count of books is judged
    // first.
    if (line.rule && !chapters) return wrong("--rule goes with --chapters");
    if (chapters) {
        if (!line.book) return wrong("--chapters needs a book");
        line.action = CommandLine::Action::Chapters;
    }
    return line;
}

std::string absolutePathBytes(const std::string& argument) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(argument, error);
    // When the current folder cannot be found, the argument is kept as typed; absolute does not
    // resolve links or dot segments.
    return error ? argument : path.string();
}

std::string usageText() {
    return "Usage: pagora [BOOK.txt]\n"
           "  or:  pagora --chapters [--rule NAME] BOOK.txt\n"
           "  or:  pagora --help | --version\n";
}

std::string commandLineHelp() {
    return usageText() +
           "Reads a plain-text novel (GBK, GB18030, Big5, UTF-8 or UTF-16) in a small\n"
           "window that stays on top and whose page is see-through around the letters.\n"
           "While a reader of this user runs on the display, the book goes to it.\n"
           "\n"
           "Options:\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n"
           "      --chapters   list the chapters of BOOK.txt without opening a window,\n"
           "                   one a line: its line in the book (from 1), the page it\n"
           "                   falls on at the kept window size and font, and the\n"
           "                   heading, separated by tabs; no X display is needed\n"
           "      --rule NAME  with --chapters, find them with the chapter rule NAME\n"
           "                   (自动 picks one for the book) instead of the book's own\n"
           "  --               ends the options: a book whose name starts with a dash\n"
           "\n"
           "Files:\n"
           "  Pagora.ini (settings), Bookmark.lst (bookmarks), BookChoices.lst (each\n"
           "  book's encoding and chapter rule), FindHistory.lst (the last searches):\n"
           "  beside the program when its folder is writable and it is not installed,\n"
           "  otherwise in $XDG_CONFIG_HOME/pagora (~/.config/pagora).\n"
           "  Measured character widths: $XDG_CACHE_HOME/pagora (~/.cache/pagora).\n"
           "\n"
           "Hotkeys (the defaults; 系统设置 in the right-click menu changes them):\n"
           "  `                hide and show the reader\n"
           "  Alt+1, Alt+2     the page before, the next page\n"
           "  Alt+3            make the reader wholly invisible, and back\n"
           "  Alt+4            add a bookmark\n"
           "  Alt+5            the bookmark history\n"
           "  Alt+6, Alt+7     the next, the previous result of 查找\n"
           "  middle button    hide and show the reader\n"
           "\n"
           "Exit status: 0 when all went well, 1 on a failure, 2 on a wrong command line.\n";
}

}  // namespace pagora
