// window-check PATH [ROUNDS] on Windows: the window's check timed as a user meets it. Starts
// empreinte.exe, chooses "Calculer une empreinte", and for each round gives the file name as an
// assistive tool does, clicks "Calculer" and waits from the click until the digest is shown,
// read from this process as the window's probe reads it. Prints "seconds S" a round, then
// "median S".
#include "win32/probe.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void SetField(const probe::Program& program, win32::ControlId id, const std::wstring& text) {
    SendMessageW(program.Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    program.Settle();
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2 || argc > 3) {
        std::fputs("usage: window-check PATH [ROUNDS]\n", stderr);
        return 2;
    }
    const std::wstring path = argv[1];
    const int rounds = argc == 3 ? std::max(1, _wtoi(argv[2])) : 3;

    probe::Program program;
    SendMessageW(program.Control(win32::RB_Calc), BM_CLICK, 0, 0);
    program.Settle();
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        // Another name first: the digest shown is then cleared.
        SetField(program, win32::E_FileName, L"");
        SetField(program, win32::E_FileName, path);
        if (!program.Text(win32::E_FileHash).empty()) {
            std::fputs("window-check: the digest field was not cleared\n", stderr);
            return 1;
        }
        const HWND digest = program.Control(win32::E_FileHash);
        const auto start = Clock::now();
        PostMessageW(program.Control(win32::B_Check), BM_CLICK, 0, 0);
        // Asked every 10 ms: often enough to lose little time, seldom enough to take no core from
        // the check (each question wakes the window and the wine server).
        wchar_t text[40] = {};
        while (SendMessageW(digest, WM_GETTEXT, 40, reinterpret_cast<LPARAM>(text)) != 32) {
            if (Clock::now() - start > std::chrono::minutes(5)) {
                std::fputs("window-check: no digest after five minutes\n", stderr);
                return 1;
            }
            Sleep(10);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        times.push_back(seconds);
        std::printf("seconds %.4f\n", seconds);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.4f\n", times[times.size() / 2]);
    program.Close();
    LocalFree(argv);
    return 0;
}
