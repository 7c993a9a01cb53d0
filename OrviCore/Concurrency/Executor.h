#pragma once

#include "OrviCore/Concurrency/InlineFunction.h"

namespace orvi {

// Where a job's coroutines run. An executor runs the work it is given one item at a time, in the
// order given, so a job's steps never overlap; `post` may be called from any thread.
class Executor {
  public:
    // A job's wake-up fits inside, so resuming a coroutine allocates nothing.
    using Work = InlineFunction<void()>;

    virtual ~Executor() = default;
    virtual void post(Work work) = 0;
};

} // namespace orvi
