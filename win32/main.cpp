// empreinte.exe: the window on Windows.
#include "app/command_line.hpp"
#include "behaviour/main_window.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"
#include "empreinte_version.h"
#include "win32/main_window.hpp"
#include "win32/wide.hpp"
#include "win32/window_adapter.hpp"

#include <commctrl.h>
#include <objbase.h>
#include <string>
#include <vector>

namespace {

// A program without a console answers --help and --version in a box.
int Answer(const std::string& text, UINT icon, int exitCode) {
    // The box takes UTF-16 while the texts are UTF-8. It has no owner, as no window exists yet.
    const std::wstring wide = win32::Wide(digest::Utf8ToUtf16(text));
    MessageBoxW(nullptr, wide.c_str(), L"empreinte", MB_OK | icon);
    return exitCode;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const CommandLine command = ReadCommandLine(digest::ArgumentTexts(0, nullptr));
    // Every request but Window is answered and returns here, before COM is started or a window
    // made.
    switch (command.request) {
    case CommandLine::Request::Help:
        return Answer(std::string(UsageLine()) + HelpText(), MB_ICONINFORMATION, 0);
    case CommandLine::Request::Version:
        return Answer("empreinte " EMPREINTE_VERSION, MB_ICONINFORMATION, 0);
    case CommandLine::Request::ImportKey: {
        const KeyImportAnswer answer = ImportKeyFile(*command.file);
        return Answer(answer.text, answer.exitCode == 0 ? MB_ICONINFORMATION : MB_ICONERROR,
                      answer.exitCode);
    }
    case CommandLine::Request::UnknownOption:
    case CommandLine::Request::NothingToList:
    case CommandLine::Request::MissingArgument:
        return Answer(UsageLine(), MB_ICONERROR, 2);
    case CommandLine::Request::Window:
        break;
    }

    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The image decoder lives in COM; the open-file dialog wants a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    {
        // The inner block destroys core, adapter and window, in that order, before CoUninitialize,
        // so that what they hold of COM is released first.
        win32::MainWindow window(instance);
        window.Create();
        win32::WindowAdapter adapter(window);
        behaviour::MainWindow core(adapter, adapter);
        // The core needs the adapter to be built, and the adapter needs the core: Bind closes the
        // circle. Show comes after it because the first Show reports an event.
        adapter.Bind(core);
        window.Show(showCommand);
        if (command.createList) {
            std::vector<std::u16string> paths;
            // Paths on the command line may be relative, so they are made absolute before they are
            // handed on.
            for (const std::u16string& path : command.files)
                paths.push_back(digest::AbsolutePathText(path));
            adapter.OpenCreationWindow(paths);
        } else if (command.file) {
            core.TakeOutsideFile(digest::AbsolutePathText(*command.file));
        }

        MSG message;
        // WM_QUIT gives 0 and a failure -1; both end the loop.
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // The main window looks first, so its refusals and shortcuts come before the dialogs'
            // own use of keys.
            if (window.PreTranslate(message) || adapter.ProgressDialogMessage(message) ||
                adapter.ListDialogMessage(message))
                continue;
            // The handle is null once the window is destroyed, while messages may still be
            // waiting.
            if (window.Handle() != nullptr && IsDialogMessageW(window.Handle(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    CoUninitialize();
    return 0;
}
