/*
 * Sends file reads through one replaceable function pointer, which starts as the system's read.
 */
#include "digest/read_hook.hpp"

#include <atomic>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace digest {

namespace {

#ifdef _WIN32
bool SystemRead(NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    // Synchronous: the handle is not opened for overlapped reads.
    return ReadFile(file, buffer, size, got, nullptr) != FALSE;
}
#else
// Does not retry: a short count or an interrupted read reaches the caller as it is.
ssize_t SystemRead(NativeHandle fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}
#endif

std::atomic<ReadFunction> current{&SystemRead};

} // namespace

ReadFunction SetReadFunction(ReadFunction function) {
    // The exchange is one atomic step, so concurrent callers each get the function they really
    // replaced.
    return current.exchange(function ? function : &SystemRead);
}

#ifdef _WIN32
bool ReadFileBytes(NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    return current.load()(file, buffer, size, got);
}
#else
ssize_t ReadFileBytes(NativeHandle fd, void* buffer, std::size_t size) {
    return current.load()(fd, buffer, size);
}
#endif

} // namespace digest
