#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviLive/Broadcast.h"
#include "OrviLive/LiveDiagnostics.h"
#include "OrviLive/LiveInbound.h"
#include "OrviLive/LiveLinksRecords.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::liveLinks {

// What the engine tells its host: one output a kind of news, with the value each state output last
// carried. State outputs keep the newest 64 values, event outputs every value; the state outputs
// of diagnostics, comment peers, canvas and peers start with the current value. Touched only by the
// engine's operations.
class Outputs {
  public:
    using UsageObserver = std::function<void(const UsageEvent&)>;
    // Where log lines go besides the diagnostics.
    using LogSink = std::function<void(std::string_view line)>;

    explicit Outputs(LogSink logSink) : logSink(std::move(logSink)) {}

    AsyncStream<LiveDiagnostics> diagnosticsStream();
    AsyncStream<LiveInbound> inboundStream();
    AsyncStream<std::set<std::string>> roomPeersStream();
    AsyncStream<std::vector<LivePeer>> commentPeersStream();
    AsyncStream<IncomingLiveComment> incomingCommentsStream();
    AsyncStream<IncomingIdeaRoll> incomingIdeaRollsStream();
    AsyncStream<SessionCanvas> canvasStream();
    // The canvas named with the note on screen, `noteId`.
    AsyncStream<NoteCanvas> noteCanvasStream(const std::string& noteId);
    AsyncStream<RoomCommit> commitsStream();
    AsyncStream<std::vector<PeerIdentity>> peersStream();

    // Sends the diagnostics as they stand.
    void sendDiagnostics() { diagnosticsOut.send(diagnostics); }
    // Adds the line to the diagnostics' log and gives it to the sink.
    void log(const std::string& line);
    // Sends the canvas as it stands, alone and named with `noteId`.
    void sendCanvas(const std::string& noteId);
    void report(const UsageEvent& event) const;

    LiveDiagnostics diagnostics;
    SessionCanvas canvas;
    std::vector<LivePeer> commentPeers;
    std::vector<PeerIdentity> peers;
    int64_t connectedAtReported = 0;
    UsageObserver usageObserver;

    Broadcast<LiveDiagnostics> diagnosticsOut;
    Broadcast<LiveInbound> inboundOut;
    Broadcast<std::set<std::string>> roomPeersOut;
    Broadcast<std::vector<LivePeer>> commentPeersOut;
    Broadcast<IncomingLiveComment> incomingCommentsOut;
    Broadcast<IncomingIdeaRoll> incomingIdeaRollsOut;
    Broadcast<SessionCanvas> canvasOut;
    Broadcast<NoteCanvas> noteCanvasOut;
    Broadcast<RoomCommit> commitsOut;
    Broadcast<std::vector<PeerIdentity>> peersOut;

  private:
    LogSink logSink;
};

} // namespace orvi::liveLinks
