#pragma once

#include <QCoroTask>

namespace orvi {

// A service that posts a canvas's drawing and outlives the screen that began the post: it holds
// the post, and what the screen does with its answer, in a scope of its own, which waits for them
// before the service goes. Main thread.
class PostKeeping {
  public:
    virtual ~PostKeeping() = default;

    virtual void keepPost(QCoro::Task<> post) = 0;
};

} // namespace orvi
