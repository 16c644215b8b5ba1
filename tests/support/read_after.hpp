#pragma once

#include "digest/read_hook.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

// A read function for digest::SetReadFunction: Before(), then the system's own read, as a test
// that holds or slows the digest's reads wants it on every system.
#ifdef _WIN32
template <void (*Before)()>
bool ReadAfter(digest::NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    Before();
    return ReadFile(file, buffer, size, got, nullptr) != 0;
}
#else
template <void (*Before)()>
ssize_t ReadAfter(digest::NativeHandle fd, void* buffer, std::size_t size) {
    Before();
    return ::read(fd, buffer, size);
}
#endif
