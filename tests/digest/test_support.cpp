/*
 * Supplies the digest tests with repeatable input, text conversions and reference digests from
 * outside the tested code, and, off Windows, with a bound socket and a time-limited child process.
 * ToolDigestOf has two bodies, one calling libgcrypt on Windows and one running a command-line
 * tool elsewhere; Md5sumOf goes through whichever is built. Where a library or system call is
 * checked, its failure is thrown as std::runtime_error, so a broken environment is not mistaken
 * for a wrong digest.
 */
#include "test_support.hpp"

#include "digest/utf.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>
#ifdef _WIN32
#include <gcrypt.h>
#else
#include <csignal>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testing_support {

// The standard fixes the numbers std::mt19937 yields for a seed, so platforms agree on the bytes;
// each byte is the low end of one number.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

std::u16string U16(const std::string& utf8) {
    return digest::Utf8ToUtf16(utf8);
}
std::string U8(const std::u16string& utf16) {
    return digest::Utf16ToUtf8(utf16).value();
}

std::u16string PathOf(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.u16string();
#else
    return U16(path.string());
#endif
}

#ifdef _WIN32
std::string ToolDigestOf(const std::filesystem::path& file, digest::Algorithm algorithm) {
    // Indexed by the numeric value of digest::Algorithm, so the entries must stay in that enum's
    // order.
    static constexpr int kGcryptAlgorithms[] = {GCRY_MD_MD5,    GCRY_MD_SHA1,   GCRY_MD_SHA224,
                                                GCRY_MD_SHA256, GCRY_MD_SHA384, GCRY_MD_SHA512,
                                                GCRY_MD_BLAKE2B_512};
    const int id = kGcryptAlgorithms[static_cast<int>(algorithm)];
    gcry_md_hd_t hash = nullptr;
    if (gcry_md_open(&hash, id, 0) != 0)
        throw std::runtime_error("libgcrypt lacks an algorithm");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    // A short last read fails, yet its bytes count: for 1048581 bytes the first read fills the
    // buffer, the second fails with gcount 5, and the third gets 0 and ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        gcry_md_write(hash, buffer.data(), static_cast<std::size_t>(in.gcount()));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // The digest's memory belongs to the handle, so the digits must be built before gcry_md_close.
    const unsigned char* digest = gcry_md_read(hash, id);
    for (unsigned i = 0; i < gcry_md_get_algo_dlen(id); ++i)
        text += {kDigits[digest[i] >> 4], kDigits[digest[i] & 15]};
    gcry_md_close(hash);
    return text;
}
#else
std::string ToolDigestOf(const std::filesystem::path& file, digest::Algorithm algorithm) {
    // Same order as the libgcrypt table: a new algorithm needs an entry at the same position in
    // both.
    static constexpr const char* kTools[] = {"md5sum",    "sha1sum",   "sha224sum", "sha256sum",
                                             "sha384sum", "sha512sum", "b2sum"};
    const std::string command =
        std::string(kTools[static_cast<int>(algorithm)]) + " '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error(command + " could not run");
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    if (!read)
        throw std::runtime_error(command + " printed nothing");
    // The digest comes first on the line, before the file name: for MD5 the first 32 characters
    // are kept.
    return std::string(line, digest::DigestDigits(algorithm));
}
#endif

std::string Md5sumOf(const std::filesystem::path& file) {
    return ToolDigestOf(file, digest::Algorithm::Md5);
}

#ifndef _WIN32
// bind creates the entry at path and fails if one is already there; the socket is not listening
// yet.
int BindSocket(const std::filesystem::path& path) {
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (sock < 0 || bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("no socket at " + path.string());
    return sock;
}

std::optional<std::string> InChild(const std::function<std::string()>& body, bool asNobody,
                                   std::chrono::seconds limit) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        close(pipeFds[0]);
        // setuid must come last: without root's rights the two group calls would be refused. A
        // process that is not root drops nothing and runs body as it is.
        const bool dropped =
            !asNobody || geteuid() != 0 ||
            (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        const std::string output = dropped ? body() : "(could not become nobody)";
        const bool written =
            write(pipeFds[1], output.data(), output.size()) == static_cast<ssize_t>(output.size());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(written ? 0 : 3);
    }
    // If the parent kept its write end open, read would never report the end of the pipe.
    close(pipeFds[1]);
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    for (;;) {
        // Each pass waits only for what is left of limit, so output arriving in pieces does not
        // extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            break;
        char chunk[256];
        const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) {
            ended = true;
            break;
        }
        received.append(chunk, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    // The kill must precede waitpid, which would otherwise block on a child that never ends.
    if (!ended)
        kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!ended)
        return std::nullopt;
    return received;
}

#endif

} // namespace testing_support
