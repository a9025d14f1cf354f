#pragma once
// The program's command line: what it asks for, the usage and the help.
#include <optional>
#include <string>

namespace pagora {

struct CommandLine {
    enum class Action {
        Read,      // the reader, on `book` when given
        Help,      // --help
        Version,   // --version
        Chapters,  // --chapters BOOK [--rule NAME]
        Wrong,     // `problem` says what
    };
    Action action = Action::Read;
    std::optional<std::string> book;  // the system's bytes
    std::optional<std::string> rule;  // as typed (UTF-8)
    std::string problem;              // one line, for Wrong
};

CommandLine parseCommandLine(int argc, char** argv);

// A book argument as the file system spells it, made absolute against the
// folder this start runs in (a reader that takes it over runs elsewhere).
std::string absolutePathBytes(const std::string& argument);

// The usage lines, for an error.
std::string usageText();
// --help: the usage, the options, the files the reader keeps and where, and
// the hotkeys.
std::string commandLineHelp();

}  // namespace pagora
