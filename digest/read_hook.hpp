#pragma once

#include <cstddef>
#include <sys/types.h>

namespace digest {

// How the digest reads from a file it has opened: ::read, unless a test has put another
// function in its place to make reads fail or come short.
using ReadFunction = ssize_t (*)(int fd, void* buffer, std::size_t size);

// Puts function in place of the current one (nullptr: ::read again); returns the previous one.
// Safe from any thread: the function is held atomically and fetched afresh for every read.
ReadFunction SetReadFunction(ReadFunction function);

// One read through the current function, with its result and errno.
ssize_t ReadFileBytes(int fd, void* buffer, std::size_t size);

} // namespace digest
