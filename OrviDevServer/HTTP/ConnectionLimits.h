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
    // A client that takes nothing of its unsent answers for this long is cut off.
    std::chrono::milliseconds sendTimeout{60'000};
    // Open connections, handed-over ones included. A new one past it closes the connection idle the
    // longest, and when none is idle it is answered 503 and closed. Never more than the process's
    // descriptors allow (`fittedToDescriptors`).
    size_t largestConnections = 256;
    // What a connection holds of its client's bytes beyond the request being read: nothing more is
    // read from its socket while a request is answered, so a client pushing more waits.
    qint64 readChunk = 64 * 1024;
    // Nothing more is read from a client while this much of its answers is still unsent, so a client
    // that does not read costs at most one answer beyond it.
    qint64 largestUnsent = 1024 * 1024;
    // The request bodies and unsent answers that the connections of both ports together hold: a body
    // past it is refused by its head and an answer past it replaced, both with 503.
    size_t largestHeldBytes = 256 * 1024 * 1024;

    // Push channels never go idle, so they are not among the connections above: at most this many in
    // all, and this many of one account's devices (each device has one).
    size_t largestPushChannels = 256;
    size_t pushChannelsPerAccount = 8;

    // Descriptors kept for the database, stored files and outgoing connections.
    static constexpr size_t reservedDescriptors = 32;
    // These limits with the connections of `ports` ports and the push channels, each an equal share,
    // within the process's descriptor limit less the reserve.
    ConnectionLimits fittedToDescriptors(size_t ports) const;
};

} // namespace orvi::devserver
