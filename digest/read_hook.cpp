#include "digest/read_hook.hpp"

#include <atomic>
#include <unistd.h>

namespace digest {

namespace {

std::atomic<ReadFunction> current{&::read};

} // namespace

ReadFunction SetReadFunction(ReadFunction function) {
    return current.exchange(function ? function : &::read);
}

ssize_t ReadFileBytes(int fd, void* buffer, std::size_t size) {
    return current.load()(fd, buffer, size);
}

} // namespace digest
