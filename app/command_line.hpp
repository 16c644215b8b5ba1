#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program was asked for on its command line: empreinte [-h | --help] [--version] [--]
// [FILE], or empreinte --create-list FILE… (files and folders to make a checksum list of).
struct CommandLine {
    enum class Request { Window, Help, Version, UnknownOption, NothingToList };
    Request request = Request::Window;
    // The first FILE, as given; later ones are ignored.
    std::optional<std::u16string> file;
    // --create-list: every FILE, in the creation window (Request stays Window).
    bool createList = false;
    std::vector<std::u16string> files;
    // The option that was not understood, for the message.
    std::u16string unknownOption;
    // "-session ID", added by a session manager that restarts the program: Qt's to read.
    std::vector<std::u16string> sessionArguments;
};

// Options may come before or after FILE; "--" ends them, so that a FILE may start with "-".
// "-" alone is a FILE. The first of --help and --version wins over everything after it.
// The arguments come after the program's name, as texts that lose nothing of any file name
// (digest::ArgumentTexts).
CommandLine ReadCommandLine(const std::vector<std::u16string>& arguments);

// The answers on the terminal, each ending with a line end; the help follows the usage line.
const char* UsageLine();
const char* HelpText();
