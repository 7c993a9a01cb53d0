#include "OrviLive/LiveOutputs.h"

namespace orvi::liveLinks {

namespace {

constexpr size_t stateBuffer = 64;

template <class T> AsyncStream<T> stateStream(Broadcast<T>& output) {
    return output.stream(Broadcast<T>::Buffering::newestOnly(stateBuffer));
}

template <class T> AsyncStream<T> eventStream(Broadcast<T>& output) {
    return output.stream(Broadcast<T>::Buffering::all());
}

} // namespace

AsyncStream<LiveDiagnostics> Outputs::diagnosticsStream() {
    auto stream = stateStream(diagnosticsOut);
    diagnosticsOut.send(diagnostics);
    return stream;
}

AsyncStream<LiveInbound> Outputs::inboundStream() {
    return eventStream(inboundOut);
}

AsyncStream<std::set<std::string>> Outputs::roomPeersStream() {
    return stateStream(roomPeersOut);
}

AsyncStream<std::vector<LivePeer>> Outputs::commentPeersStream() {
    auto stream = stateStream(commentPeersOut);
    commentPeersOut.send(commentPeers);
    return stream;
}

AsyncStream<IncomingLiveComment> Outputs::incomingCommentsStream() {
    return eventStream(incomingCommentsOut);
}

AsyncStream<IncomingIdeaRoll> Outputs::incomingIdeaRollsStream() {
    return eventStream(incomingIdeaRollsOut);
}

AsyncStream<SessionCanvas> Outputs::canvasStream() {
    auto stream = stateStream(canvasOut);
    canvasOut.send(canvas);
    return stream;
}

AsyncStream<NoteCanvas> Outputs::noteCanvasStream(const std::string& noteId) {
    auto stream = stateStream(noteCanvasOut);
    noteCanvasOut.send({noteId, canvas});
    return stream;
}

AsyncStream<RoomCommit> Outputs::commitsStream() {
    return eventStream(commitsOut);
}

AsyncStream<std::vector<PeerIdentity>> Outputs::peersStream() {
    auto stream = stateStream(peersOut);
    peersOut.send(peers);
    return stream;
}

void Outputs::log(const std::string& line) {
    if (logSink) {
        logSink(line);
    }
    diagnostics.appendLog(line);
    diagnosticsOut.send(diagnostics);
}

void Outputs::sendCanvas(const std::string& noteId) {
    canvasOut.send(canvas);
    noteCanvasOut.send({noteId, canvas});
}

void Outputs::report(const UsageEvent& event) const {
    if (usageObserver) {
        usageObserver(event);
    }
}

} // namespace orvi::liveLinks
