#pragma once

#include "Orvi/API/Bodies/LiveRoomBodies.h"

#include <QNetworkRequest>
#include <QWebSocket>

#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// A live room's socket as a test drives it: the frames it heard, in order, and how it ended. Each
// wait fails the test rather than hanging it.
class TestRoomSocket {
  public:
    TestRoomSocket();

    // Opens the socket; whether the server let it in.
    bool open(const QNetworkRequest& request);
    void send(const std::string& text);
    // The `count`-th frame heard (from 1), once it has come; an empty frame when it does not.
    api::LiveRoomFrameDTO frame(size_t count);
    // The close code once the socket has ended; none when it stays open.
    std::optional<int> closed();
    QWebSocket& socket() { return socket_; }
    size_t heard() const { return frames_.size(); }

  private:
    QWebSocket socket_;
    std::vector<api::LiveRoomFrameDTO> frames_;
    bool ended_ = false;
};

} // namespace orvi::testing
