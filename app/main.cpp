// empreinte: checks a file against an MD5 checksum, or computes its MD5 to be copied.
#include "app/command_line.hpp"
#include "app/utf8_locale.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"
#include "empreinte_version.h"
#include "window/FMain.hpp"
#include "window/desktop_settings.hpp"
#include "window/qt_translations.hpp"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Answered before Qt starts, so that no display is needed for them.
    const CommandLine command = ReadCommandLine(digest::ArgumentTexts(argc, argv));
    switch (command.request) {
    case CommandLine::Request::Help:
        std::fputs(UsageLine(), stdout);
        std::fputs(HelpText(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fputs("empreinte " EMPREINTE_VERSION "\n", stdout);
        return 0;
    case CommandLine::Request::ImportKey: {
        const KeyImportAnswer answer = ImportKeyFile(*command.file);
        std::fputs(answer.text.c_str(), answer.exitCode == 0 ? stdout : stderr);
        return answer.exitCode;
    }
    case CommandLine::Request::MissingArgument:
        std::fprintf(stderr, "empreinte : l'option %s demande un argument\n",
                     digest::MessageUtf8(command.unknownOption).c_str());
        std::fputs(UsageLine(), stderr);
        return 2;
    case CommandLine::Request::UnknownOption:
        std::fprintf(stderr, "empreinte : option inconnue %s\n",
                     digest::MessageUtf8(command.unknownOption).c_str());
        std::fputs(UsageLine(), stderr);
        return 2;
    case CommandLine::Request::NothingToList:
        std::fputs("empreinte : --create-list attend un DOSSIER ou des FICHIERS\n", stderr);
        std::fputs(UsageLine(), stderr);
        return 2;
    case CommandLine::Request::Window:
        break;
    }

    // Qt sees the program's name and a session manager's arguments only: a FILE named like one
    // of Qt's own options (-reverse, -style) must stay a file.
    std::vector<std::string> session;
    for (const std::u16string& argument : command.sessionArguments)
        session.push_back(digest::MessageUtf8(argument));
    std::vector<char*> qtArguments{argv[0]};
    for (std::string& argument : session)
        qtArguments.push_back(argument.data());
    int qtCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);

    StartInUtf8WhereTheLocaleIsC();
    // Device-independent pixels scale the 96-dpi geometry exactly, 1.5 at 144 dpi included.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(qtCount, qtArguments.data());
    ApplyDesktopSettings(application);
    LoadQtTranslations(application, QLocale::system());

    TF_Main window;
    F_Main = &window;
    window.show();
    if (command.createList) {
        std::vector<std::u16string> paths;
        for (const std::u16string& path : command.files)
            paths.push_back(digest::AbsolutePathText(path));
        window.CreateList(paths);
    } else if (command.file)
        window.TakeOutsideFile(QString::fromStdU16String(digest::AbsolutePathText(*command.file)));
    application.exec();
    F_Main = nullptr;
    return 0;
}
