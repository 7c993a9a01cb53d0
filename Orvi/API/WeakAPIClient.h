#pragma once

#include <memory>

namespace orvi {

class APIClient;

// An API client as work that may outlive it holds it, such as a request queued from another thread
// for the main thread: `get` gives it only while it lives. The client goes on the main thread, so
// only there does the answer hold while it is used.
class WeakAPIClient {
  public:
    explicit WeakAPIClient(APIClient& api);

    // The client, or none once it has gone. Main thread.
    APIClient* get() const { return lifetime_.expired() ? nullptr : api_; }

  private:
    APIClient* api_;
    std::weak_ptr<const bool> lifetime_;
};

} // namespace orvi
