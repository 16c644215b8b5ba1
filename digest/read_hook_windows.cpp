/*
 * Routes reads through one atomic function pointer that starts at a ReadFile wrapper; at the end
 * of a file that wrapper succeeds with zero in `got`.
 */
#include "digest/read_hook.hpp"

#include <atomic>
#include <windows.h>

namespace digest {

namespace {

bool SystemRead(NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    // Synchronous: the handle is not opened for overlapped reads.
    return ReadFile(file, buffer, size, got, nullptr) != FALSE;
}

std::atomic<ReadFunction> current{&SystemRead};

} // namespace

ReadFunction SetReadFunction(ReadFunction function) {
    // Null restores SystemRead, so ReadFileBytes never calls a null pointer.
    return current.exchange(function ? function : &SystemRead);
}

bool ReadFileBytes(NativeHandle file, void* buffer, unsigned long size, unsigned long* got) {
    return current.load()(file, buffer, size, got);
}

} // namespace digest
