// The command line: arguments are the input cut at its NUL bytes. What the parser answers must
// be borne out by the arguments, the first request wins whatever follows it, and the file's
// path text reaches the same bytes from the current folder.
#include "app/command_line.hpp"
#include "digest/native_path.hpp"
#include "fuzz_check.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// As main reads them: each argument's bytes made a text without loss.
CommandLine Read(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"empreinte"};
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return ReadCommandLine(digest::ArgumentTexts(static_cast<int>(argv.size() - 1), argv.data()));
}

bool Same(const CommandLine& a, const CommandLine& b) {
    return a.request == b.request && a.file == b.file && a.unknownOption == b.unknownOption &&
           a.sessionArguments == b.sessionArguments;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const CommandLine command = Read(arguments);
    const auto has = [&](const std::u16string& text) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [&](const std::string& a) { return digest::PathText(a) == text; });
    };

    switch (command.request) {
    case CommandLine::Request::Help:
        FUZZ_CHECK(has(u"--help") || has(u"-h"));
        break;
    case CommandLine::Request::Version:
        FUZZ_CHECK(has(u"--version"));
        break;
    case CommandLine::Request::ImportKey:
        FUZZ_CHECK(has(u"--import-key") && command.file && !command.file->empty() &&
                   has(*command.file));
        break;
    case CommandLine::Request::MissingArgument:
        FUZZ_CHECK(command.unknownOption == u"--import-key" && has(u"--import-key"));
        break;
    case CommandLine::Request::UnknownOption:
        FUZZ_CHECK(has(command.unknownOption) && command.unknownOption.size() > 1 &&
                   command.unknownOption.front() == u'-' && command.unknownOption != u"--");
        break;
    case CommandLine::Request::NothingToList:
        FUZZ_CHECK(has(u"--create-list") && command.files.empty());
        break;
    case CommandLine::Request::Window:
        if (command.file)
            FUZZ_CHECK(has(*command.file) && !command.file->empty());
        FUZZ_CHECK(command.sessionArguments.empty() || command.sessionArguments.size() == 2);
        break;
    }

    // An answer other than the window is given at its argument: what follows changes nothing,
    // except for a last "-session" or "--import-key", which takes the argument after it once
    // there is one. Nothing to list is told only once every argument is read.
    if (command.request != CommandLine::Request::Window &&
        command.request != CommandLine::Request::NothingToList &&
        command.unknownOption != u"-session" &&
        !(command.request == CommandLine::Request::MissingArgument &&
          !arguments.empty() && arguments.back() == "--import-key")) {
        std::vector<std::string> longer = arguments;
        longer.insert(longer.end(), {"--version", "fichier", "-x"});
        FUZZ_CHECK(Same(Read(longer), command));
    }

    // After "--" every argument is a file, and the first that is not empty is the one.
    std::vector<std::string> operands{"--"};
    operands.insert(operands.end(), arguments.begin(), arguments.end());
    const CommandLine files = Read(operands);
    FUZZ_CHECK(files.request == CommandLine::Request::Window);
    const auto firstName = std::find_if(arguments.begin(), arguments.end(),
                                        [](const std::string& a) { return !a.empty(); });
    FUZZ_CHECK(firstName == arguments.end() ? !files.file
                                            : files.file == digest::PathText(*firstName));

    // The path the window is given: the current folder before a relative name, nothing folded.
    if (files.file) {
        const std::string bytes = *digest::NativePath(*files.file);
        const auto native = digest::NativePath(digest::AbsolutePathText(*files.file));
        FUZZ_CHECK(native.has_value());
        if (bytes.front() == '/') {
            FUZZ_CHECK(*native == bytes);
        } else {
            char folder[4096];
            FUZZ_CHECK(getcwd(folder, sizeof folder) != nullptr);
            FUZZ_CHECK(native->starts_with(std::string(folder) + "/"));
            FUZZ_CHECK(bytes.ends_with(native->substr(std::string(folder).size() + 1)));
        }
    }
    return 0;
}
