#pragma once

// The lock and condition that the digest's threads hand their work over with. On Windows they are
// the system's own slim lock and condition variable, which wait in the kernel only when they must;
// the C++ library's, built there on emulated POSIX threads, pay for semaphores and events on every
// wait and wake, which is most of the cost when a reading thread hands over thousands of reads.

#ifdef _WIN32
#include "digest/thread_sync_windows.hpp"
#else
#include <condition_variable>
#include <mutex>

namespace digest {

using Mutex = std::mutex;
using Condition = std::condition_variable;

} // namespace digest
#endif
