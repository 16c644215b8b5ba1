// file-md5 [--observe] PATH...: prints, one line per path, the digest text of the file or the
// error message. Exit code 0 when every path was digested, 1 otherwise. Paths are taken as the
// system's bytes, so every file name is reached, and are printed back as the same bytes. --observe
// reads with an observer that does what the window's does on every read (a count, a clock look
// every 64 reads, a cancel flag), so that its cost can be measured.
#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

class BenchObserver : public digest::ReadObserver {
  public:
    bool Read(std::uint64_t bytesSoFar) override {
        if (readsUntilClock_ > 0) {
            --readsUntilClock_;
            return true;
        }
        readsUntilClock_ = 63;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ > std::chrono::milliseconds(40)) {
            last_ = now;
            lastBytes_ = bytesSoFar;
        }
        return !cancelled_;
    }
    std::chrono::steady_clock::time_point last_{};
    std::uint64_t lastBytes_ = 0;
    unsigned readsUntilClock_ = 0;
    volatile bool cancelled_ = false;
};

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int status = 0;
    int first = 1;
    BenchObserver observer;
    digest::ReadObserver* watching = nullptr;
    if (argc > 1 && std::strcmp(argv[1], "--observe") == 0)
        watching = &observer, first = 2;
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: file-md5 [--observe] PATH...");
        return 0;
    }
    for (int i = first; i < argc; ++i) {
        std::u16string text;
        try {
            text = digest::FileMd5(digest::PathText(argv[i]), watching);
        } catch (const digest::Error& error) {
            text = error.message();
            status = 1;
        }
        const std::string line = digest::MessageUtf8(text);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return status;
}
