#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program was asked for on its command line: empreinte [-h | --help] [--version]
// [--import-key KEYFILE] [--] [FILE], or empreinte --create-list FILE… (files and folders to
// make a checksum list of).
struct CommandLine {
    enum class Request {
        Window,
        Help,
        Version,
        ImportKey,
        UnknownOption,
        MissingArgument,
        NothingToList
    };
    Request request = Request::Window;
    // The first FILE, as given; later ones are ignored. ImportKey: the key file.
    std::optional<std::u16string> file;
    // --create-list: every FILE, in the creation window (Request stays Window).
    bool createList = false;
    std::vector<std::u16string> files;
    // The option that was not understood, or that lacks its argument, for the message.
    std::u16string unknownOption;
    // "-session ID", added by a session manager that restarts the program: Qt's to read.
    std::vector<std::u16string> sessionArguments;
};

// Options may come before or after FILE; "--" ends them, so that a FILE may start with "-".
// "-" alone is a FILE. The first of --help, --version and --import-key wins over everything
// after it.
// The arguments come after the program's name, as texts that lose nothing of any file name
// (digest::ArgumentTexts).
CommandLine ReadCommandLine(const std::vector<std::u16string>& arguments);

// The answers on the terminal, each ending with a line end; the help follows the usage line.
const char* UsageLine();
const char* HelpText();

// --import-key: the key file's keys, each told by its name and whole fingerprint, kept in the
// user's data folder. The answer in UTF-8, one line a key (or why none was kept), and the
// program's exit code: 0 when a key was kept.
struct KeyImportAnswer {
    std::string text;
    int exitCode = 0;
};
KeyImportAnswer ImportKeyFile(const std::u16string& path);
