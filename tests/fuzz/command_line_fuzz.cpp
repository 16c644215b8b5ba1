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

CommandLine Read(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"empreinte"};
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data());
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
    const auto has = [&](const std::string& text) {
        return std::find(arguments.begin(), arguments.end(), text) != arguments.end();
    };

    switch (command.request) {
    case CommandLine::Request::Help:
        FUZZ_CHECK(has("--help") || has("-h"));
        break;
    case CommandLine::Request::Version:
        FUZZ_CHECK(has("--version"));
        break;
    case CommandLine::Request::UnknownOption:
        FUZZ_CHECK(has(command.unknownOption) && command.unknownOption.size() > 1 &&
                   command.unknownOption.front() == '-' && command.unknownOption != "--");
        break;
    case CommandLine::Request::Window:
        if (command.file)
            FUZZ_CHECK(has(*command.file) && !command.file->empty());
        FUZZ_CHECK(command.sessionArguments.empty() || command.sessionArguments.size() == 2);
        break;
    }

    // An answer other than the window is given at its argument: what follows changes nothing,
    // except for a last "-session", which takes the argument after it once there is one.
    if (command.request != CommandLine::Request::Window && command.unknownOption != "-session") {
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
    FUZZ_CHECK(firstName == arguments.end() ? !files.file : files.file == *firstName);

    // The path the window is given: the current folder before a relative name, nothing folded.
    if (files.file) {
        const auto native =
            digest::NativePath(digest::AbsolutePathText(digest::PathText(*files.file)));
        FUZZ_CHECK(native.has_value() == (files.file->find('\0') == std::string::npos));
        if (native && files.file->front() == '/') {
            FUZZ_CHECK(*native == *files.file);
        } else if (native) {
            char folder[4096];
            FUZZ_CHECK(getcwd(folder, sizeof folder) != nullptr);
            FUZZ_CHECK(native->starts_with(std::string(folder) + "/"));
            FUZZ_CHECK(files.file->ends_with(native->substr(std::string(folder).size() + 1)));
        }
    }
    return 0;
}
