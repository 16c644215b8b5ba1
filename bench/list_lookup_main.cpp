// list-lookup [ROUNDS]: the time a hostile checksum list of at most 1 MiB costs the main
// window's thread when it is dropped or named on the command line (the same calls as
// TF_Main::TakeOutsideFile makes before it chooses), for lists made to cost as much as possible:
// many short names of absent files, and long names of many folder steps.
#include "digest/checksum_files.hpp"
#include "digest/native_path.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string kHash = "d41d8cd98f00b204e9800998ecf8427e";

// A list of count lines, each naming a different absent file with a name of about nameBytes.
std::string HostileList(std::size_t count, std::size_t nameBytes) {
    std::string steps;
    while (steps.size() + 16 < nameBytes)
        steps += "./";
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = kHash + "  " + steps + "absent-" + std::to_string(i) + "\n";
        if (list.size() + line.size() > digest::kMaxListBytes)
            break;
        list += line;
    }
    return list;
}

double MedianMilliseconds(const std::u16string& list, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Read as far as the window's thread reads, and made into entries: no name is looked
        // up there, a list of two entries or more goes to the list window.
        const digest::ListReading reading = digest::ReadList(list, digest::kMaxListBytes);
        const std::size_t named = digest::NamedEntries(list, reading.entries).size();
        const std::chrono::duration<double, std::milli> spent =
            std::chrono::steady_clock::now() - start;
        if (reading.verdict != digest::ListVerdict::List || named < 2)
            std::fputs("unexpected: no list of several entries\n", stderr);
        times.push_back(spent.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    char folder[] = "/tmp/list-lookup-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    struct Case {
        const char* label;
        std::size_t count;
        std::size_t nameBytes;
    };
    const Case cases[] = {
        {"1 MiB of short names", 1 << 20, 8},
        {"1 MiB of names of 1 KiB of folder steps", 1 << 20, 1000},
        {"1 MiB of names of 4 KiB of folder steps", 1 << 20, 4000},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(folder) + "/MD5SUMS";
        const std::string list = HostileList(c.count, c.nameBytes);
        std::ofstream(path, std::ios::binary) << list;
        const double ms = MedianMilliseconds(digest::PathText(path), rounds);
        std::printf("%-55s %7zu bytes  %8.1f ms\n", c.label, list.size(), ms);
        unlink(path.c_str());
    }
    rmdir(folder);
    return 0;
}
