/*
 * Routes reads through one atomic function pointer, so a replacement can be swapped in while other
 * threads are reading.
 */
#include "digest/read_hook.hpp"

#include <atomic>
#include <unistd.h>

namespace digest {

namespace {

ssize_t SystemRead(NativeHandle fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

std::atomic<ReadFunction> current{&SystemRead};

} // namespace

ReadFunction SetReadFunction(ReadFunction function) {
    // Null restores SystemRead, so the stored pointer is never null.
    return current.exchange(function ? function : &SystemRead);
}

ssize_t ReadFileBytes(NativeHandle fd, void* buffer, std::size_t size) {
    return current.load()(fd, buffer, size);
}

} // namespace digest
