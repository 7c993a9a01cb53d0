#pragma once

#include "OrviLive/PeerTransport.h"

#include <string>
#include <sys/types.h>

// A TURN server of the test's own: the system's turnserver on a free port of 127.0.0.1, without TLS or
// a configuration file, relaying between loopback peers. Its shared secret is made at start, and it
// hands out time-limited credentials signed with it, as the backend does. Stopped by its PID.
class TestTurnServer {
  public:
    TestTurnServer();
    ~TestTurnServer();
    TestTurnServer(const TestTurnServer&) = delete;
    TestTurnServer& operator=(const TestTurnServer&) = delete;

    // Whether the server came up and takes connections.
    bool ready() const { return ready_; }
    // "turn:127.0.0.1:<port>?transport=udp".
    std::string url() const;
    // The server with a fresh credential for an hour, or one it refuses.
    orvi::LiveIceServer server(bool validCredential = true) const;

  private:
    std::string folder_;
    std::string secret_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};
