#pragma once

#include "digest/worker.hpp"

#include <functional>
#include <memory>

namespace behaviour {

// A piece of a window's work done on a worker (a key file read, the store changed): what the
// work returns is run afterwards on the window's thread, handed there through `post`. Gone (the
// window closed, a newer errand), it posts nothing more, and its thread ends as every worker
// does.
class Errand {
  public:
    // Called from the worker; the task it is given must run on the window's thread.
    using Post = std::function<void(std::function<void()> task)>;
    // What runs on the worker, and returns what is to run on the window's thread after it. It
    // raises nothing: what fails is told by what it returns.
    using Work = std::function<std::function<void()>()>;

    Errand(Post post, Work work);
    ~Errand();
    Errand(const Errand&) = delete;
    Errand& operator=(const Errand&) = delete;

  private:
    struct Channel;
    std::shared_ptr<Channel> channel_;
    std::unique_ptr<digest::Worker> worker_;
};

} // namespace behaviour
