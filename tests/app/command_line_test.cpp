// What the command line asks for, as read from the program's arguments: on every system, with
// names that no single-byte code page holds.
#include "app/command_line.hpp"
#include "digest/utf.hpp"

#include <gtest/gtest.h>

namespace {

using Request = CommandLine::Request;

// One row: the arguments without the program's name, then what is expected of the result.
// unknownOption is filled for a missing argument too: --import-key alone gives MissingArgument and
// puts --import-key there.
struct Case {
    const char* label;
    std::vector<std::u16string> arguments;
    Request request;
    std::optional<std::u16string> file;
    std::u16string unknownOption;
};

TEST(ReadCommandLine, ArgumentsToRequests) {
    // The rows also fix which rule wins. A file read before --help is kept, while an unknown
    // option leaves no file even when one follows: -x a.iso gives an empty file and -x as the
    // option.
    const Case cases[] = {
        {"nothing", {}, Request::Window, std::nullopt, u""},
        {"a file", {u"image.iso"}, Request::Window, u"image.iso", u""},
        {"a name in Greek and beyond the BMP",
         {u"C:\\données\\Ελληνικά-\U0001F600.iso"},
         Request::Window,
         u"C:\\données\\Ελληνικά-\U0001F600.iso",
         u""},
        {"the first of two files", {u"a.iso", u"b.iso"}, Request::Window, u"a.iso", u""},
        {"an empty name names nothing", {u"", u"b.iso"}, Request::Window, u"b.iso", u""},
        {"- is a file", {u"-"}, Request::Window, u"-", u""},
        {"-- ends the options", {u"--", u"-fichier.iso"}, Request::Window, u"-fichier.iso", u""},
        {"--help after a file", {u"a.iso", u"--help"}, Request::Help, u"a.iso", u""},
        {"-h", {u"-h"}, Request::Help, std::nullopt, u""},
        {"--version first wins", {u"--version", u"--help"}, Request::Version, std::nullopt, u""},
        {"an unknown option", {u"-x", u"a.iso"}, Request::UnknownOption, std::nullopt, u"-x"},
        {"Qt's own options are unknown",
         {u"-platform", u"offscreen"},
         Request::UnknownOption,
         std::nullopt,
         u"-platform"},
        {"--import-key and its file", {u"--import-key", u"clé.asc", u"a.iso"}, Request::ImportKey,
         u"clé.asc", u""},
        {"--import-key without its file", {u"--import-key"}, Request::MissingArgument,
         std::nullopt, u"--import-key"},
        {"a session's id goes to Qt",
         {u"-session", u"1a2b", u"a.iso"},
         Request::Window,
         u"a.iso",
         u""},
    };
    // EXPECT goes on after a failure, so one run reports each wrong row, and the label tells which
    // it is.
    for (const Case& c : cases) {
        const CommandLine command = ReadCommandLine(c.arguments);
        EXPECT_EQ(command.request, c.request) << c.label;
        EXPECT_EQ(command.file, c.file) << c.label;
        EXPECT_EQ(command.unknownOption, c.unknownOption) << c.label;
    }
    // A list made of every FILE, wherever the option stands.
    const std::pair<std::vector<std::u16string>, std::vector<std::u16string>> lists[] = {
        {{u"--create-list", u"photos"}, {u"photos"}},
        {{u"a.iso", u"--create-list", u"", u"b.iso"}, {u"a.iso", u"b.iso"}},
        {{u"--create-list", u"--", u"-dossier", u"--create-list"}, {u"-dossier", u"--create-list"}},
    };
    // The list is a flag beside the request, which stays Window. In the second row a.iso comes
    // before the option and still counts, and the empty name drops out; in the third, what follows
    // -- is a name even when it reads --create-list.
    for (const auto& [arguments, files] : lists) {
        const CommandLine command = ReadCommandLine(arguments);
        EXPECT_EQ(command.request, Request::Window);
        EXPECT_TRUE(command.createList);
        EXPECT_EQ(command.files, files);
    }
    EXPECT_FALSE(ReadCommandLine({u"a.iso", u"b.iso"}).createList);
    EXPECT_EQ(ReadCommandLine({u"--create-list"}).request, Request::NothingToList);
    // An empty name does not count, so this ends as the line above does.
    EXPECT_EQ(ReadCommandLine({u"--create-list", u""}).request, Request::NothingToList);
    // The option and its value are kept together and in order. The value must not pass for a file,
    // which the table's last row checks with a.iso after it.
    EXPECT_EQ(ReadCommandLine({u"-session", u"1a2b"}).sessionArguments,
              (std::vector<std::u16string>{u"-session", u"1a2b"}));
}

} // namespace
