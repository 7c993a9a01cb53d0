#pragma once

#include <functional>

namespace orvi {

// Where a job's coroutines run. An executor runs the work it is given one item at a time, in the
// order given, so a job's steps never overlap; `post` may be called from any thread.
class Executor {
  public:
    virtual ~Executor() = default;
    virtual void post(std::function<void()> work) = 0;
};

} // namespace orvi
