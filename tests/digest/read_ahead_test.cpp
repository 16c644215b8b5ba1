// The reads made ahead on a thread of their own: order, bounds, and every way of stopping.
#include "digest/read_ahead.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#ifndef _WIN32
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace digest;

namespace {

constexpr std::size_t kNever = SIZE_MAX;

// Now and then a short read, as a file that is still being written gives.
std::size_t SizeOf(std::size_t piece, std::size_t pieceSize) {
    return piece % 5 == 3 ? 1 + piece * 37 % pieceSize : pieceSize;
}
unsigned char ByteOf(std::size_t piece, std::size_t at) {
    return static_cast<unsigned char>(piece * 131 + at);
}

// A stream of `pieces` reads that give bytes, then the end; the read `failAt` throws.
struct Stream {
    explicit Stream(std::size_t pieces, std::size_t failAt = kNever,
                    std::size_t pieceSize = kReadSize)
        : pieces(pieces), failAt(failAt), pieceSize(pieceSize) {}

    std::size_t operator()(unsigned char* buffer, std::size_t size) {
        const std::size_t piece = started++;
        EXPECT_EQ(size, pieceSize);
        (std::this_thread::get_id() == caller ? onCaller : elsewhere) = true;
        if (during)
            during(piece);
        if (piece == failAt) {
            ++finished;
            throw std::runtime_error("read " + std::to_string(piece) + " failed");
        }
        const std::size_t n = piece < pieces ? SizeOf(piece, pieceSize) : 0;
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = ByteOf(piece, i);
        ++finished;
        return n;
    }
    ReadPiece Read() {
        return [this](unsigned char* buffer, std::size_t size) { return (*this)(buffer, size); };
    }

    const std::size_t pieces, failAt, pieceSize;
    const std::thread::id caller = std::this_thread::get_id();
    std::function<void(std::size_t piece)> during; // runs inside a read
    std::atomic<std::size_t> started{0}, finished{0};
    std::atomic<bool> onCaller{false}, elsewhere{false};
};

struct Stop {};

// Checks each piece it takes against the stream; throws Stop on the piece `stopAt`.
struct Taker {
    explicit Taker(Stream& stream, std::size_t stopAt = kNever) : stream(stream), stopAt(stopAt) {}

    void operator()(const unsigned char* bytes, std::size_t size) {
        EXPECT_EQ(std::this_thread::get_id(), stream.caller);
        ASSERT_EQ(size, SizeOf(taken, stream.pieceSize)) << "piece " << taken;
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(bytes[i], ByteOf(taken, i)) << "piece " << taken << ", byte " << i;
        // The read of piece taken + slots would overwrite this one.
        EXPECT_LE(stream.started.load(), taken + kRingBytes / stream.pieceSize)
            << "the reads overran the ring";
        if (taken == stopAt) {
            if (before)
                before();
            throw Stop{};
        }
        ++taken;
    }
    TakePiece Take() {
        return [this](const unsigned char* bytes, std::size_t size) { (*this)(bytes, size); };
    }

    Stream& stream;
    const std::size_t stopAt;
    std::function<void()> before; // runs before the stop
    std::size_t taken = 0;
};

TEST(ReadAhead, EveryPieceInOrderWithinTheRing) {
    for (const std::size_t pieces : {0, 1, 15, 16, 511, 512, 513, 5000}) {
        Stream stream(pieces);
        Taker taker(stream);
        ReadAhead(stream.Read(), taker.Take());
        EXPECT_EQ(taker.taken, pieces);
        EXPECT_EQ(stream.started, pieces + 1) << "no read after the end";
        EXPECT_TRUE(stream.elsewhere && !stream.onCaller) << "the reads have a thread";
    }
}

// Larger pieces share the ring's bytes among fewer slots: 32 of 64 KiB.
TEST(ReadAhead, LargerPiecesInOrderWithinTheRing) {
    constexpr std::size_t kPiece = 64 * 1024;
    for (const std::size_t pieces : {0, 1, 7, 8, 31, 32, 33, 500}) {
        Stream stream(pieces, kNever, kPiece);
        Taker taker(stream);
        ReadAhead(stream.Read(), taker.Take(), {}, kPiece);
        EXPECT_EQ(taker.taken, pieces);
        EXPECT_EQ(stream.started, pieces + 1) << "no read after the end";
    }
}

// What the reading thread takes of each piece (onReader): every piece in order, the same bytes,
// on the reading thread, before the caller takes it; it throws on the piece `failAt`.
struct ReaderSide {
    explicit ReaderSide(Stream& stream, std::size_t failAt = kNever)
        : stream(stream), failAt(failAt) {}
    TakePiece Take() {
        return [this](const unsigned char* bytes, std::size_t size) {
            const std::size_t piece = seen.load();
            EXPECT_EQ(size, SizeOf(piece, stream.pieceSize)) << "piece " << piece;
            EXPECT_EQ(bytes[0], ByteOf(piece, 0)) << "piece " << piece;
            (std::this_thread::get_id() == stream.caller ? onCaller : elsewhere) = true;
            if (piece == failAt)
                throw std::runtime_error("hash failed");
            seen.store(piece + 1);
        };
    }
    Stream& stream;
    const std::size_t failAt;
    std::atomic<std::size_t> seen{0};
    std::atomic<bool> onCaller{false}, elsewhere{false};
};

TEST(ReadAhead, TheReadingThreadTakesEachPieceFirst) {
    for (const std::size_t pieceSize : {kReadSize, std::size_t{64 * 1024}}) {
        Stream stream(700, kNever, pieceSize);
        Taker taker(stream);
        ReaderSide reader(stream);
        const TakePiece take = [&](const unsigned char* bytes, std::size_t size) {
            EXPECT_GT(reader.seen.load(), taker.taken) << "taken before the reading thread";
            taker(bytes, size);
        };
        ReadAhead(stream.Read(), take, {}, pieceSize, reader.Take());
        EXPECT_EQ(reader.seen, 700u);
        EXPECT_EQ(taker.taken, 700u);
        EXPECT_TRUE(reader.elsewhere && !reader.onCaller);
    }
    // Its failure stops all, after the pieces before it.
    Stream stream(5000);
    Taker taker(stream);
    ReaderSide reader(stream, 1000);
    EXPECT_THROW(ReadAhead(stream.Read(), taker.Take(), {}, kReadSize, reader.Take()),
                 std::runtime_error);
    EXPECT_EQ(taker.taken, 1000u);
}

// One core: the reads still have their thread, so that a held read never holds the caller.
TEST(ReadAhead, OneCoreStillReadsOnAThread) {
#ifdef _WIN32
    GTEST_SKIP() << "the process is held to one core through Linux's affinity";
#else
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    Stream stream(2000);
    Taker taker(stream);
    ReadAhead(stream.Read(), taker.Take());
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(taker.taken, 2000u);
    EXPECT_TRUE(stream.elsewhere && !stream.onCaller);
#endif
}

// No thread may start for a user at its limit of processes; root is not held to it, so the
// child drops to "nobody" first.
TEST(ReadAhead, AThreadThatCannotStartLeavesTheReadsHere) {
#ifdef _WIN32
    GTEST_SKIP() << "a child process held to no more threads, by fork and resource limits";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        const rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0)
            _exit(11);
        Stream stream(1000);
        Taker taker(stream);
        ReaderSide reader(stream);
        try {
            ReadAhead(stream.Read(), taker.Take(), {}, kReadSize, reader.Take());
        } catch (...) {
            _exit(12);
        }
        _exit(taker.taken == 1000 && stream.onCaller && !stream.elsewhere &&
                      reader.seen == 1000 && reader.onCaller && !reader.elsewhere
                  ? 0
                  : 13);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(ReadAhead, AFailedReadStopsBothAfterThePiecesBeforeIt) {
    for (const std::size_t failAt : {0, 1, 300, 512, 513, 2000}) {
        Stream stream(5000, failAt);
        Taker taker(stream);
        try {
            ReadAhead(stream.Read(), taker.Take());
            ADD_FAILURE() << "no error from the read " << failAt;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), ("read " + std::to_string(failAt) + " failed").c_str());
        }
        EXPECT_EQ(taker.taken, failAt) << "every piece before the failure, and no other";
        EXPECT_EQ(stream.started, failAt + 1) << "no read after the failure";
    }
}

TEST(ReadAhead, AnErrorOfTheTakerStopsTheReads) {
    struct Case {
        std::size_t stopAt;
        bool fullRing; // stop once the reading thread has filled the ring and sleeps
    };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{511, true},
                         Case{512, false}, Case{1000, true}, Case{4999, false}}) {
        Stream stream(5000);
        Taker taker(stream, c.stopAt);
        if (c.fullRing)
            taker.before = [&] {
                // With more than half the ring ahead, the reading thread is asleep or soon will be.
                while (stream.started <= taker.taken + kRingSlots / 2)
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            };
        EXPECT_THROW(ReadAhead(stream.Read(), taker.Take()), Stop);
        EXPECT_EQ(taker.taken, c.stopAt);
        EXPECT_EQ(stream.finished, stream.started) << "a read still runs after the return";
    }
}

// A short read still running when the caller stops: the reading thread is waited for.
TEST(ReadAhead, AShortReadInFlightEndsBeforeTheReturn) {
    Stream stream(100);
    std::promise<void> stopping;
    std::shared_future<void> stopped = stopping.get_future().share();
    stream.during = [&](std::size_t piece) {
        if (piece == 40) {
            stopped.wait();
            std::this_thread::sleep_for(kStopGrace / 5);
        }
    };
    Taker taker(stream, 5);
    taker.before = [&] {
        while (stream.started < 41)
            std::this_thread::yield();
        stopping.set_value();
    };
    EXPECT_THROW(ReadAhead(stream.Read(), taker.Take()), Stop);
    EXPECT_EQ(stream.started, 41u) << "no read after the stop";
    EXPECT_EQ(stream.finished, 41u);
}

// A read held far longer (a stalled share) is not waited for: the caller's stop is answered,
// and the reading thread lets its read go once that read returns.
TEST(ReadAhead, AHeldReadIsLeftToEndAlone) {
    struct Held {
        std::atomic<bool> holding{false}, released{false};
        std::atomic<int> reads{0};
    };
    auto held = std::make_shared<Held>();
    std::weak_ptr<Held> watch = held;
    ReadPiece read = [held](unsigned char*, std::size_t size) -> std::size_t {
        if (held->reads++ == 3) {
            held->holding = true;
            // Let go after a while all the same, so that a stop that waits shows in the time.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!held->released && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return held->reads > 100 ? 0 : size;
    };
    bool sawHold = false;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(ReadAhead(
                     std::move(read), [](const unsigned char*, std::size_t) {},
                     [&] {
                         if (held->holding) {
                             sawHold = true;
                             throw Stop{};
                         }
                     }),
                 Stop);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(sawHold);
    EXPECT_EQ(held->reads, 4) << "the held read is still the last one";
    held.reset();
    if (const auto stillHeld = watch.lock())
        stillHeld->released = true;
    else
        ADD_FAILURE() << "the reading thread no longer holds its read";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watch.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(watch.expired()) << "the read let go once it returned";
}

} // namespace
