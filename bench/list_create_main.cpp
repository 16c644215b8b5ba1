// list-create [--md5|--sha1|--sha256|--sha512] [--tag] PATH...: makes a checksum list of the
// files and folders given, as the creation window does (walked, digested on threads of their
// own, written atomically), in their common folder under its usual name, replacing one there
// and leaving unreadable files out. Prints "files COUNT seconds SECONDS"; exit 0 once written.
#include "digest/list_creation.hpp"
#include "digest/native_path.hpp"
#include "digest/usable_cores.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    digest::Algorithm algorithm = digest::Algorithm::Sha256;
    digest::ListForm form = digest::ListForm::Lines;
    std::vector<std::u16string> given;
    for (const std::u16string& argument : digest::ArgumentTexts(argc, argv)) {
        if (argument == u"--md5")
            algorithm = digest::Algorithm::Md5;
        else if (argument == u"--sha1")
            algorithm = digest::Algorithm::Sha1;
        else if (argument == u"--sha256")
            algorithm = digest::Algorithm::Sha256;
        else if (argument == u"--sha512")
            algorithm = digest::Algorithm::Sha512;
        else if (argument == u"--tag")
            form = digest::ListForm::Tags;
        else
            given.push_back(argument);
    }
    if (given.empty()) {
        std::fprintf(stderr, "usage: list-create [--md5|--sha1|--sha256|--sha512] [--tag] PATH...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::u16string folder = digest::CommonFolder(given);
    const std::u16string name = digest::DefaultListName(algorithm);
    digest::ListCreation creation({given, folder, name, true},
                                  {algorithm, digest::UsableCores(), std::nullopt});
    creation.WaitEnded(std::chrono::hours(24));
    const digest::SaveResult saved =
        creation.Save(digest::FileInFolder(folder, name), form, {true, true});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("files %zu at-once %u seconds %.3f\n", creation.doneCount(), creation.filesAtOnce(),
                seconds);
    return saved.outcome == digest::SaveOutcome::Saved ? 0 : 1;
}
