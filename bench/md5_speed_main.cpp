// md5-speed [MIB] [ROUNDS]: our MD5 against OpenSSL's on the same bytes in memory, fed in pieces
// of 4096 bytes as the file reads give them; rounds alternate between the two. Prints the
// median throughput of each and their ratio. Then the lanes: every kernel this processor has,
// over many messages of 64 KiB at once given in pieces of 4096 bytes through the scheduler, and
// which kernel the run-time choice took.
#include "digest/md5.hpp"
#include "digest/md5_lanes.hpp"
#include "digest/md5_lanes_scheduler.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <openssl/evp.h>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kPiece = 4096;
using Seconds = std::chrono::duration<double>;

template <typename Hash> double Time(Hash&& hash) {
    const auto start = std::chrono::steady_clock::now();
    hash();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Messages of 64 KiB, all of the same bytes, in pieces of 4096 bytes as the reads give them.
class EqualMessages : public digest::Md5LaneSource {
  public:
    static constexpr std::size_t kSize = 64 * 1024;

    EqualMessages(const unsigned char* bytes, std::uint64_t count) : bytes_(bytes), count_(count) {}

    std::optional<std::uint64_t> NextMessage() override {
        if (next_ == count_)
            return std::nullopt;
        done_[Slot(next_)] = 0;
        return next_++;
    }
    digest::Md5Piece NextPiece(std::uint64_t id) override {
        std::size_t& done = done_[Slot(id)];
        if (done == kSize)
            return {digest::Md5Piece::Kind::End};
        done += kPiece;
        return {digest::Md5Piece::Kind::Bytes, bytes_ + done - kPiece, kPiece};
    }
    void Digested(std::uint64_t, const digest::Md5::Digest& digest) override { sink ^= digest[0]; }
    void Failed(std::uint64_t) override {}

    unsigned char sink = 0;

  private:
    // At most kMaxMd5Lanes messages are in the lanes at once, and being of one length they end
    // in the order they start: a slot is free again long before it comes round.
    static std::size_t Slot(std::uint64_t id) { return id % (2 * digest::kMaxMd5Lanes); }

    const unsigned char* bytes_;
    std::uint64_t count_;
    std::uint64_t next_ = 0;
    std::size_t done_[2 * digest::kMaxMd5Lanes] = {};
};

} // namespace

int main(int argc, char** argv) {
    const long mib = argc > 1 ? std::atol(argv[1]) : 512;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (mib <= 0 || rounds <= 0) {
        std::puts("usage: md5-speed [MIB] [ROUNDS]");
        return 2;
    }
    // 1 MiB of bytes, hashed over and over: it stays in the cache, as a read buffer does.
    std::vector<unsigned char> bytes(1 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    const long passes = mib;

    volatile unsigned char sink = 0; // keeps the work from being thrown away
    auto ours = [&] {
        digest::Md5 md5;
        for (long pass = 0; pass < passes; ++pass)
            for (std::size_t at = 0; at < bytes.size(); at += kPiece)
                md5.Update(bytes.data() + at, kPiece);
        sink = md5.Final()[0];
    };
    auto openssl = [&] {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        for (long pass = 0; pass < passes; ++pass)
            for (std::size_t at = 0; at < bytes.size(); at += kPiece)
                EVP_DigestUpdate(context, bytes.data() + at, kPiece);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        EVP_MD_CTX_free(context);
        sink = digest[0];
    };

    std::vector<double> oursTimes, opensslTimes;
    for (int round = 0; round < rounds; ++round) {
        oursTimes.push_back(Time(ours));
        opensslTimes.push_back(Time(openssl));
    }
    const double tOurs = Median(oursTimes), tOpenssl = Median(opensslTimes);
    std::printf("md5 block, ours   %7.0f MiB/s (in memory, median of %d)\n", double(mib) / tOurs,
                rounds);
    std::printf("md5 block, openssl%7.0f MiB/s\n", double(mib) / tOpenssl);
    std::printf("ours / openssl    %7.3f\n", tOpenssl / tOurs);

    const std::uint64_t messages = std::uint64_t(mib) * (1 << 20) / EqualMessages::kSize;
    const std::atomic<bool> stop{false};
    const auto kernels = digest::AvailableMd5Kernels();
    std::vector<double> laneTimes(kernels.size()), laneBest(kernels.size());
    for (std::size_t k = 0; k < kernels.size(); ++k) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round)
            times.push_back(Time([&] {
                EqualMessages source(bytes.data(), messages);
                digest::Md5InLanes(source, kernels[k], stop);
                sink = source.sink;
            }));
        laneTimes[k] = Median(times);
        laneBest[k] = *std::min_element(times.begin(), times.end());
    }
    std::printf("lanes: %llu messages of 64 KiB in pieces of 4096 bytes (median, best round)\n",
                static_cast<unsigned long long>(messages));
    for (std::size_t k = 0; k < kernels.size(); ++k)
        std::printf("lanes %-11s%7.0f MiB/s (%5.0f)  %5.2fx our block  %5.2fx openssl\n",
                    kernels[k].name, double(mib) / laneTimes[k], double(mib) / laneBest[k],
                    tOurs / laneTimes[k], tOpenssl / laneTimes[k]);
    const auto speeds = digest::MeasuredMd5KernelSpeeds();
    std::printf("chosen at run time: %s (measured at first use:", digest::ChosenMd5Kernel().name);
    for (std::size_t k = 0; k < kernels.size(); ++k)
        std::printf(" %s %.0f MiB/s", kernels[k].name, speeds[k] / (1 << 20));
    std::printf(")\n");
    return 0;
}
