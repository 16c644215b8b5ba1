// file-digests ALGORITHMS PATH: the file's digests by the algorithms named ("md5", "sha256",
// "sha512", "b2", "sha512+b2": several from one read), one line each, read ahead as the main window
// reads. With --signed first, the signature beside PATH (PATH.sig …) is verified from the same
// read, as the main window's check does, and its verdict's number is the last line.
// file-digests --beside PATH ROUNDS: the median time, in seconds, of looking for a checksum of
// the file beside it (its sidecar, then the publishers' lists in its folder).
// file-digests --list LIST ROUNDS: the median time, in seconds, of reading a checksum list with
// its signature verified, then the verdict's number.
#include "digest/digest_error.hpp"
#include "digest/checksum_files.hpp"
#include "digest/file_digest.hpp"
#include "digest/file_signature.hpp"
#include "digest/native_path.hpp"
#include "digest/published_lists.hpp"
#include "digest/utf.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Beside(const std::u16string& path, int rounds) {
    const std::atomic<bool> go{false};
    std::vector<double> seconds;
    digest::BesideChecksum found;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        found = digest::ChecksumBesideFile(path, go);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %s %s\n", seconds[seconds.size() / 2],
                digest::MessageUtf8(found.listName).c_str(),
                digest::MessageUtf8(found.checksum).c_str());
    return found.kind == digest::BesideChecksum::Kind::Found ? 0 : 1;
}

int ListRead(const std::u16string& path, int rounds) {
    std::vector<double> seconds;
    std::optional<digest::openpgp::SignatureOutcome> signature;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto entries = digest::ReadChecksumList(path, &signature);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!entries)
            return 1;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f %d\n", seconds[seconds.size() / 2],
                signature ? static_cast<int>(signature->verdict) : -1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--beside") == 0)
        return Beside(digest::ArgumentTexts(argc, argv)[1], std::max(1, std::atoi(argv[3])));
    if (argc >= 4 && std::strcmp(argv[1], "--list") == 0)
        return ListRead(digest::ArgumentTexts(argc, argv)[1], std::max(1, std::atoi(argv[3])));
    const bool signedToo = argc == 4 && std::strcmp(argv[1], "--signed") == 0;
    if (signedToo) {
        ++argv;
        --argc;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: file-digests [--signed] md5|sha256|sha512|b2|sha512+b2 PATH\n"
                             "       file-digests --beside PATH ROUNDS\n"
                             "       file-digests --list LIST ROUNDS\n");
        return 64;
    }
    digest::AlgorithmSet algorithms;
    const std::string_view names = argv[1];
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t end = std::min(names.find('+', start), names.size());
        const std::string_view name = names.substr(start, end - start);
        if (name == "md5")
            algorithms.Add(digest::Algorithm::Md5);
        else if (name == "sha256")
            algorithms.Add(digest::Algorithm::Sha256);
        else if (name == "sha512")
            algorithms.Add(digest::Algorithm::Sha512);
        else if (name == "b2")
            algorithms.Add(digest::Algorithm::Blake2b512);
        else {
            std::fprintf(stderr, "unknown algorithm: %.*s\n", int(name.size()), name.data());
            return 64;
        }
        start = end + 1;
    }
    try {
        const std::u16string path = digest::ArgumentTexts(argc, argv)[1];
        std::optional<digest::FileSignature> signature;
        if (signedToo && !(signature = digest::FileSignature::Beside(path))) {
            std::fprintf(stderr, "no signature beside the file\n");
            return 1;
        }
        for (const auto& each :
             digest::FileDigests(path, algorithms, nullptr, digest::ReadThread::Ahead,
                                 signature ? signature->Feed() : nullptr))
            std::printf("%s\n", digest::MessageUtf8(each.digest).c_str());
        if (signature)
            std::printf("%d\n", static_cast<int>(signature->Finish().verdict));
    } catch (const digest::Error& error) {
        std::fprintf(stderr, "%s\n", digest::MessageUtf8(error.message()).c_str());
        return 1;
    }
    return 0;
}
