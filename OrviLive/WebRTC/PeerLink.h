#pragma once

#include "OrviLive/PeerTransport.h"
#include "OrviLive/WebRTC/IceServerUris.h"
#include "OrviLive/WebRTC/PipelineEndings.h"
#include "OrviLive/WebRTC/StreamingThreads.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using GstElement = struct _GstElement;
using GstWebRTCDataChannel = struct _GstWebRTCDataChannel;

namespace orvi {

// One WebRTC peer connection on GStreamer: a pipeline with one webrtcbin and the pre-negotiated live
// channel. The stack's callbacks arrive on its own threads and only take the lock briefly; nothing
// waits for the stack under the lock. A link the stack cannot build is closed from the start. The
// threads a closed link runs down on count in `endings`.
class PeerLink : public PeerTransport, public std::enable_shared_from_this<PeerLink> {
  public:
    struct Options {
        bool relayOnly = false;
        // libnice gathers on 127.0.0.1 alone, without ICE-TCP.
        bool loopbackOnly = false;
    };

    PeerLink(const std::vector<LiveIceServer>& servers, Options options,
             std::shared_ptr<PipelineEndings> endings);
    ~PeerLink() override;
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    // Why the stack could not build this link; none for a working one.
    const std::optional<std::string>& buildFailure() const { return buildFailure_; }

    AsyncStream<PeerSignal> signals() override;
    Task<std::optional<PeerDescription>> makeOffer() override;
    Task<std::optional<PeerDescription>> makeAnswer() override;
    Task<bool> setLocalDescription(PeerDescription description) override;
    Task<bool> setRemoteDescription(PeerDescription description) override;
    std::optional<PeerDescription> localDescription() const override;
    bool gatheringComplete() const override;
    bool hasLocalOffer() const override;
    void addCandidate(std::optional<std::string> mid, int32_t index, std::string sdp) override;
    void restartIce() override;
    bool isOpen() const override;
    uint64_t bufferedAmount() const override;
    bool send(std::vector<uint8_t> bytes) override;
    Task<std::optional<std::string>> selectedPath() override;
    // Ends the streams and closes the channel at once. The pipeline runs on until the far side has
    // taken the close, or for a while at most: on a thread of its own when the link is shared, so
    // that the caller never waits for the far side, else briefly in the caller.
    void close() override;

  private:
    struct State {
        bool reachedServer = false;
        bool relayed = false; // some local candidate is a relayed one
        bool gatheringComplete = false;
        bool open = false;
        bool closed = false;
        uint64_t nextSubscriber = 0;
        std::map<uint64_t, AsyncStream<PeerSignal>::Continuation> subscribers;
    };

    bool build(const IceServerUris& uris, Options options);
    void emit(const PeerSignal& signal);
    // Marks the link closed and ends every stream, giving each `last` first; false when it was
    // closed already.
    bool endStreams(const std::optional<PeerSignal>& last);
    // A stream about to hold more than `signalBuffer` signals.
    void overflow();
    // Closes the channel and ends the pipeline, once the streams have ended.
    void shutDown();
    Task<std::optional<PeerDescription>> create(const char* action);
    Task<bool> apply(const char* action, PeerDescription description);
    std::optional<std::string> midOfLine(uint32_t index) const;
    bool closed() const;
    void endPipeline(std::chrono::milliseconds patience);
    // Runs `work` on a thread of its own, counted in the endings until the link it holds let go.
    template <class Work> static void onOwnThread(std::shared_ptr<PeerLink> self, Work work);

    static void onIceCandidate(GstElement* webrtc, uint32_t index, char* sdp, PeerLink* link);
    static void onGatheringState(GstElement* webrtc, void* spec, PeerLink* link);
    static void onConnectionState(GstElement* webrtc, void* spec, PeerLink* link);
    static void onChannelOpen(GstWebRTCDataChannel* channel, PeerLink* link);
    static void onChannelClose(GstWebRTCDataChannel* channel, PeerLink* link);
    static void onChannelData(GstWebRTCDataChannel* channel, void* bytes, PeerLink* link);
    static void onChannelText(GstWebRTCDataChannel* channel, char* text, PeerLink* link);
    static void onBufferedAmount(GstWebRTCDataChannel* channel, void* spec, PeerLink* link);

    // Made with the pipeline, and gone after it, its threads joined.
    std::optional<StreamingThreads> streaming_;
    GstElement* pipeline_ = nullptr;
    GstElement* webrtc_ = nullptr;
    GstWebRTCDataChannel* channel_ = nullptr;
    std::shared_ptr<PipelineEndings> endings_;
    std::vector<std::string> turnUrls_;
    std::optional<std::string> buildFailure_;
    std::mutex sender_; // one send at a time; close passes it before the channel goes
    mutable std::mutex lock_;
    std::condition_variable channelClosed_;
    State state_;
};

} // namespace orvi
