// file-md5 [--observe] PATH...: prints, one line per path, the digest text of the file or the
// error message. Exit code 0 when every path was digested, 1 otherwise. Paths are taken as the
// system's bytes (on Windows, its wide arguments), so every file name is reached, and are printed
// back as the same bytes (on Windows, in UTF-8). --observe
// reads with an observer that does what the window's does on every read (a count, a clock look
// every 64 reads, a cancel flag), so that its cost can be measured.
#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/native_path.hpp"
#include "digest/utf.hpp"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <vector>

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
    const std::vector<std::u16string> arguments = digest::ArgumentTexts(argc, argv);
    int status = 0;
    std::size_t first = 0;
    BenchObserver observer;
    digest::ReadObserver* watching = nullptr;
    if (!arguments.empty() && arguments[0] == u"--observe")
        watching = &observer, first = 1;
    if (!arguments.empty() && arguments[0] == u"--help") {
        std::puts("usage: file-md5 [--observe] PATH...");
        return 0;
    }
    for (std::size_t i = first; i < arguments.size(); ++i) {
        std::u16string text;
        try {
            text = digest::FileMd5(arguments[i], watching);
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
