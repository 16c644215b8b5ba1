#pragma once

#include "digest/native_file.hpp"

#include <cstddef>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace digest {

// How the digest reads from a file it has opened: the system's read, unless a test has put
// another function in its place to make reads fail or come short.
#ifdef _WIN32
// ReadFile's shape: false on failure, with the reason in GetLastError.
using ReadFunction = bool (*)(NativeHandle file, void* buffer, unsigned long size,
                              unsigned long* got);
#else
// read's shape: -1 on failure, with the reason in errno.
using ReadFunction = ssize_t (*)(NativeHandle fd, void* buffer, std::size_t size);
#endif

// Puts function in place of the current one (nullptr: the system's again); returns the previous
// one. Safe from any thread: the function is held atomically and fetched afresh for every read.
ReadFunction SetReadFunction(ReadFunction function);

// One read through the current function, with its result and error as that function gives them.
#ifdef _WIN32
bool ReadFileBytes(NativeHandle file, void* buffer, unsigned long size, unsigned long* got);
#else
ssize_t ReadFileBytes(NativeHandle fd, void* buffer, std::size_t size);
#endif

} // namespace digest
