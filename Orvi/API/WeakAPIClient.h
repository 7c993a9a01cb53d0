#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"

namespace orvi {

class APIClient;

// An API client as work that may outlive it holds it, such as a request queued from another thread
// for the main thread: `get` gives it only while the scope of its requests stands. Made on the main
// thread; the client goes there, so only there does the answer hold while it is used.
class WeakAPIClient {
  public:
    explicit WeakAPIClient(APIClient& api);

    // The client, or none once it has gone or is going. Main thread.
    APIClient* get() const { return alive_ ? api_ : nullptr; }

  private:
    APIClient* api_;
    TaskScope::Alive alive_;
};

} // namespace orvi
