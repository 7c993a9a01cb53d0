#pragma once

#include "OrviPlatform/NetworkPath/NetworkPath.h"

#include <functional>

namespace orvi {

// Where network paths come from: the system's monitor, or a script in tests. Reports arrive one at
// a time on the source's own thread, the first one right after the start.
class NetworkPathSource {
  public:
    using Handler = std::function<void(const NetworkPath&)>;
    virtual ~NetworkPathSource() = default;
    // False when the source cannot report.
    virtual bool start(Handler handler) = 0;
    // No report comes after it returns.
    virtual void cancel() = 0;
};

} // namespace orvi
