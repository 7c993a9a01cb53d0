#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstddef>

namespace orvi::devserver {

// What a port keeps to, so that silent, slow or greedy clients cannot hold it.
struct ConnectionLimits {
    // A request's head arrives within this of its first byte (a new connection's first request,
    // within this of its opening too); else 408, or a plain close when nothing came.
    std::chrono::milliseconds headTimeout{10'000};
    // Its body within this of its head, else 408.
    std::chrono::milliseconds bodyTimeout{60'000};
    // A kept connection waits this long for its next request, then closes.
    std::chrono::milliseconds idleTimeout{30'000};
    // Open connections, handed-over ones included. A new one past it closes the connection idle the
    // longest, and when none is idle it is answered 503 and closed.
    size_t largestConnections = 256;
    // What a connection holds of its client's bytes beyond the request being read: nothing more is
    // read from its socket while a request is answered, so a client pushing more waits.
    qint64 readChunk = 64 * 1024;
};

} // namespace orvi::devserver
