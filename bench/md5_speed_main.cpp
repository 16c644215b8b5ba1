// md5-speed [MIB] [ROUNDS]: our MD5 against OpenSSL's on the same bytes in memory, fed in pieces
// of 4096 bytes as the file reads give them; rounds alternate between the two. Prints the
// median throughput of each and their ratio.
#include "digest/md5.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <openssl/evp.h>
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
    return 0;
}
