#include "app/command_line.hpp"

#include <string_view>

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            // An empty name names nothing (a launcher's field code left empty, say).
            if (!command.file && !argument.empty())
                command.file = std::string(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            command.request = CommandLine::Request::Help;
            return command;
        } else if (argument == "--version") {
            command.request = CommandLine::Request::Version;
            return command;
        } else if (argument == "-session" && i + 1 < argc) {
            command.sessionArguments = {argv[i], argv[i + 1]};
            ++i;
        } else {
            command.request = CommandLine::Request::UnknownOption;
            command.unknownOption = argument;
            return command;
        }
    }
    return command;
}

const char* UsageLine() {
    return "Usage : empreinte [--help] [--version] [FICHIER]\n";
}

const char* HelpText() {
    return "Vérifie un fichier avec son checksum MD5, ou calcule son empreinte MD5.\n"
           "\n"
           "  FICHIER      le fichier à choisir au démarrage. Quand c'est une liste de\n"
           "               checksums (md5sum, MD5SUMS) qui désigne un seul fichier présent,\n"
           "               c'est ce fichier qui est choisi, avec son checksum ; un fichier\n"
           "               NOM accompagné de NOM.md5 reçoit le checksum qu'il contient.\n"
           "  -h, --help   affiche cette aide\n"
           "  --version    affiche la version\n";
}
