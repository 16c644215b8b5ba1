/*
 * Turns the arguments into one CommandLine in a single left-to-right pass, and holds the French
 * usage and help texts. An argument is a FILE, an option that ends the reading at once, or one
 * that only records something and lets the reading go on. What follows an argument that ends the
 * reading is not even checked. When nothing settles another request, the default one, Window,
 * stands.
 */
#include "app/command_line.hpp"

#include <string_view>

CommandLine ReadCommandLine(const std::vector<std::u16string>& arguments) {
    CommandLine command;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::u16string_view argument = arguments[i];
        // Once options are ended, even a second "--" or a "-h" lands here and is a FILE. An empty
        // argument comes here too, since it does not start with "-", and is then dropped.
        if (optionsEnded || argument == u"-" || !argument.starts_with(u'-')) {
            // An empty name names nothing (a launcher's field code left empty, say).
            if (!command.file && !argument.empty())
                command.file = std::u16string(argument);
            if (!argument.empty())
                command.files.emplace_back(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--help" || argument == u"-h") {
            command.request = CommandLine::Request::Help;
            return command;
        } else if (argument == u"--create-list") {
            command.createList = true;
        } else if (argument == u"--version") {
            command.request = CommandLine::Request::Version;
            return command;
        } else if (argument == u"--import-key") {
            // The next argument is the key file whatever it looks like: "--import-key --help" asks
            // to import a file named "--help".
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                command.request = CommandLine::Request::MissingArgument;
                command.unknownOption = argument;
                return command;
            }
            command.request = CommandLine::Request::ImportKey;
            // Replaces a FILE met earlier: "a.txt --import-key k.asc" gives k.asc. main
            // dereferences file for this request without testing it, so it must be set here.
            command.file = arguments[i + 1];
            return command;
        } else if (argument == u"-session" && i + 1 < arguments.size()) {
            // Both words are kept, since main hands them on to Qt; skipping the ID keeps it from
            // being read as a FILE. A "-session" in last place has no ID and falls through to the
            // unknown options.
            command.sessionArguments = {arguments[i], arguments[i + 1]};
            ++i;
        } else {
            command.request = CommandLine::Request::UnknownOption;
            command.unknownOption = argument;
            return command;
        }
    }
    // Tested after the loop because --create-list may follow its files: "a b --create-list" is
    // complete.
    if (command.createList && command.files.empty())
        command.request = CommandLine::Request::NothingToList;
    return command;
}

const char* UsageLine() {
    return "Usage : empreinte [-h | --help] [--version] [--import-key CLÉ] [--] [FICHIER]\n"
           "        empreinte --create-list [--] DOSSIER|FICHIER...\n";
}

// The text holds a plain "%" (%APPDATA%), so it must be printed with fputs, as main does, and not
// used as a printf format.
const char* HelpText() {
    return "Vérifie un fichier avec son checksum MD5, SHA ou BLAKE2b, ou calcule son\n"
           "empreinte MD5.\n"
           "\n"
           "  FICHIER      le fichier à choisir au démarrage. Quand c'est une liste de\n"
           "               checksums (md5sum, sha256sum, b2sum...) d'une seule ligne, c'est\n"
           "               le fichier qu'elle désigne qui est choisi, avec son checksum ;\n"
           "               une liste de plusieurs lignes est vérifiée en entier dans une\n"
           "               fenêtre à part. Un fichier NOM reçoit le checksum que donne\n"
           "               NOM.md5 (NOM.sha256...) ou une liste publiée à côté de lui\n"
           "               (SHA256SUMS, b2sums.txt...).\n"
           "  --create-list DOSSIER|FICHIER...\n"
           "               ouvre la fenêtre de création d'une liste de checksums (SHA256SUMS,\n"
           "               MD5SUMS...) des DOSSIERS, parcourus en entier, et des FICHIERS\n"
           "  -h, --help   affiche cette aide\n"
           "  --version    affiche la version\n"
           "  --import-key CLÉ\n"
           "               lit le fichier de clé publique OpenPGP CLÉ, affiche le nom et\n"
           "               l'empreinte entière de chacune de ses clés et les conserve : les\n"
           "               listes signées par elles sont alors authentifiées. Comparez\n"
           "               d'abord cette empreinte avec celle que donne le site de l'éditeur.\n"
           "               Les clés sont conservées dans $XDG_DATA_HOME/empreinte\n"
           "               (~/.local/share/empreinte par défaut, %APPDATA%\\empreinte\n"
           "               sous Windows).\n"
           "  --           termine les options : ce qui suit est un FICHIER, même s'il\n"
           "               commence par un tiret\n";
}
