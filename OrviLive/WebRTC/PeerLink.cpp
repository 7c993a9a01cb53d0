#define GST_USE_UNSTABLE_API
#include "OrviLive/WebRTC/PeerLink.h"

#include "OrviLive/WebRTC/PeerFactory.h"
#include "OrviLive/WebRTC/StackReply.h"

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/nice/nice.h>
#include <gst/webrtc/webrtc.h>
#include <nice/agent.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace orvi {

namespace {

std::optional<PeerDescription> described(const GstWebRTCSessionDescription* description) {
    if (description == nullptr) {
        return std::nullopt;
    }
    PeerDescription::Kind kind{};
    if (description->type == GST_WEBRTC_SDP_TYPE_OFFER) {
        kind = PeerDescription::Kind::offer;
    } else if (description->type == GST_WEBRTC_SDP_TYPE_ANSWER) {
        kind = PeerDescription::Kind::answer;
    } else {
        return std::nullopt;
    }
    gchar* text = gst_sdp_message_as_text(description->sdp);
    PeerDescription result{kind, text};
    g_free(text);
    return result;
}

// A promise that settles `slot` with `read` of its reply (null when it was not replied to).
template <class T>
GstPromise* promiseFor(std::shared_ptr<typename StackReply<T>::Slot> slot,
                       std::function<T(const GstStructure*)> read) {
    struct Hold {
        std::shared_ptr<typename StackReply<T>::Slot> slot;
        std::function<T(const GstStructure*)> read;
    };
    return gst_promise_new_with_change_func(
        [](GstPromise* promise, gpointer data) {
            auto* hold = static_cast<Hold*>(data);
            const bool replied = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED;
            hold->slot->settle(hold->read(replied ? gst_promise_get_reply(promise) : nullptr));
        },
        new Hold{std::move(slot), std::move(read)}, [](gpointer data) { delete static_cast<Hold*>(data); });
}

const char* candidateType(const char* type) {
    return type != nullptr && *type != '\0' ? type : "?";
}

} // namespace

PeerLink::PeerLink(const std::vector<LiveIceServer>& servers, Options options,
                   std::shared_ptr<PipelineEndings> endings)
    : endings_(std::move(endings)) {
    const auto uris = IceServerUris::from(servers);
    turnUrls_ = uris.turnUrls;
    if (const auto& missing = PeerFactory::shared().unavailable()) {
        buildFailure_ = *missing;
    } else if (!build(uris, options)) {
        buildFailure_ = "webrtcbin refused the connection's configuration";
    }
    if (buildFailure_) {
        state_.closed = true;
    }
}

bool PeerLink::build(const IceServerUris& uris, Options options) {
    streaming_.emplace();
    pipeline_ = gst_pipeline_new(nullptr);
    webrtc_ = gst_element_factory_make("webrtcbin", nullptr);
    if (pipeline_ == nullptr || webrtc_ == nullptr) {
        return false;
    }
    gst_bin_add(GST_BIN(pipeline_), webrtc_);
    g_object_set(webrtc_, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "ice-transport-policy",
                 options.relayOnly ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                   : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                 nullptr);
    if (uris.stunServer) {
        g_object_set(webrtc_, "stun-server", uris.stunServer->c_str(), nullptr);
    }
    for (const auto& turn : uris.turnServers) {
        gboolean added = FALSE;
        g_signal_emit_by_name(webrtc_, "add-turn-server", turn.c_str(), &added);
        if (!added) {
            return false;
        }
    }
    if (options.loopbackOnly) {
        GstWebRTCICE* ice = nullptr;
        g_object_get(webrtc_, "ice-agent", &ice, nullptr);
        NiceAgent* agent = nullptr;
        if (ice != nullptr) {
            g_object_set(ice, "ice-tcp", FALSE, nullptr);
            g_object_get(ice, "agent", &agent, nullptr);
            gst_object_unref(ice);
        }
        if (agent == nullptr) {
            return false;
        }
        NiceAddress loopback;
        nice_address_init(&loopback);
        nice_address_set_from_string(&loopback, "127.0.0.1");
        nice_agent_add_local_address(agent, &loopback);
        g_object_unref(agent);
    }

    // Errors reach the link at once, on the stack's thread: there is no main loop to carry them. A new
    // streaming task is announced here too, before it starts, in time to take a thread of the link's.
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) {
            auto* link = static_cast<PeerLink*>(data);
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                link->emit({PeerSignal::State{PeerState::failed}});
            }
            link->streaming_->adopt(message);
            // A handler that drops a message owns it.
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);

    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(onIceCandidate), this);
    g_signal_connect(webrtc_, "notify::ice-gathering-state", G_CALLBACK(onGatheringState), this);
    g_signal_connect(webrtc_, "notify::connection-state", G_CALLBACK(onConnectionState), this);

    // The channel exists before PLAYING so that the first offer has its application line.
    if (gst_element_set_state(pipeline_, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    GstStructure* init =
        gst_structure_new("data-channel", "ordered", G_TYPE_BOOLEAN, TRUE, "negotiated", G_TYPE_BOOLEAN, TRUE,
                          "id", G_TYPE_INT, int(LiveChannel::identifier), nullptr);
    const std::string label(LiveChannel::label);
    g_signal_emit_by_name(webrtc_, "create-data-channel", label.c_str(), init, &channel_);
    gst_structure_free(init);
    if (channel_ != nullptr) {
        g_signal_connect(channel_, "on-open", G_CALLBACK(onChannelOpen), this);
        g_signal_connect(channel_, "on-close", G_CALLBACK(onChannelClose), this);
        g_signal_connect(channel_, "on-message-data", G_CALLBACK(onChannelData), this);
        g_signal_connect(channel_, "on-message-string", G_CALLBACK(onChannelText), this);
        g_signal_connect(channel_, "notify::buffered-amount", G_CALLBACK(onBufferedAmount), this);
    }
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

PeerLink::~PeerLink() {
    close();
    if (pipeline_ != nullptr) {
        // A link the stack refused is closed from the start, its pipeline maybe still in READY.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
    }
    if (channel_ != nullptr) {
        g_signal_handlers_disconnect_by_data(channel_, this);
        g_object_unref(channel_);
    }
    if (webrtc_ != nullptr) {
        g_signal_handlers_disconnect_by_data(webrtc_, this);
    }
    if (pipeline_ != nullptr) {
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(pipeline_);
    } else if (webrtc_ != nullptr) {
        gst_object_unref(webrtc_);
    }
}

void PeerLink::emit(const PeerSignal& signal) {
    std::vector<std::pair<uint64_t, AsyncStream<PeerSignal>::Continuation>> feeds;
    {
        const std::lock_guard guard(lock_);
        feeds.assign(state_.subscribers.begin(), state_.subscribers.end());
    }
    std::vector<uint64_t> gone;
    bool overflowing = false;
    for (const auto& [id, feed] : feeds) {
        if (feed.waiting() >= signalBuffer) {
            overflowing = true;
        } else if (!feed.yield(signal)) {
            gone.push_back(id);
        }
    }
    if (overflowing) {
        overflow();
        return;
    }
    if (!gone.empty()) {
        const std::lock_guard guard(lock_);
        for (const auto id : gone) {
            state_.subscribers.erase(id);
        }
    }
}

AsyncStream<PeerSignal> PeerLink::signals() {
    // Nothing a lagging consumer has not taken is dropped: past `signalBuffer` the link fails instead.
    auto [stream, feed] = AsyncStream<PeerSignal>::make(AsyncStream<PeerSignal>::Buffering::all());
    bool closed = false;
    {
        const std::lock_guard guard(lock_);
        closed = state_.closed;
        if (!closed) {
            state_.subscribers.emplace(state_.nextSubscriber++, feed);
        }
    }
    if (closed) {
        feed.finish();
    }
    return std::move(stream);
}

Task<std::optional<PeerDescription>> PeerLink::create(const char* action) {
    if (webrtc_ == nullptr || closed()) {
        co_return std::nullopt;
    }
    using Reply = StackReply<std::optional<PeerDescription>>;
    const std::string field = std::string(action) == "create-offer" ? "offer" : "answer";
    Reply reply([this, action, field](std::shared_ptr<Reply::Slot> slot) {
        GstPromise* promise = promiseFor<std::optional<PeerDescription>>(
            std::move(slot), [field](const GstStructure* reply) -> std::optional<PeerDescription> {
                GstWebRTCSessionDescription* found = nullptr;
                if (reply == nullptr || !gst_structure_has_field(reply, field.c_str())) {
                    return std::nullopt;
                }
                gst_structure_get(reply, field.c_str(), GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &found, nullptr);
                auto result = described(found);
                gst_webrtc_session_description_free(found);
                return result;
            });
        g_signal_emit_by_name(webrtc_, action, nullptr, promise);
        gst_promise_unref(promise);
    });
    auto description = co_await reply;
    co_return description;
}

Task<std::optional<PeerDescription>> PeerLink::makeOffer() {
    return create("create-offer");
}

Task<std::optional<PeerDescription>> PeerLink::makeAnswer() {
    return create("create-answer");
}

Task<bool> PeerLink::apply(const char* action, PeerDescription description) {
    if (webrtc_ == nullptr || closed()) {
        co_return false;
    }
    GstSDPMessage* sdp = nullptr;
    gst_sdp_message_new_from_text(description.sdp.c_str(), &sdp);
    if (sdp == nullptr) {
        co_return false;
    }
    GstWebRTCSessionDescription* stacked = gst_webrtc_session_description_new(
        description.kind == PeerDescription::Kind::offer ? GST_WEBRTC_SDP_TYPE_OFFER
                                                         : GST_WEBRTC_SDP_TYPE_ANSWER,
        sdp);
    using Reply = StackReply<bool>;
    Reply reply([this, action, stacked](std::shared_ptr<Reply::Slot> slot) {
        GstPromise* promise = promiseFor<bool>(std::move(slot), [](const GstStructure* reply) {
            // Success is an empty reply; a failure carries an error.
            return reply == nullptr || !gst_structure_has_field(reply, "error");
        });
        g_signal_emit_by_name(webrtc_, action, stacked, promise);
        gst_promise_unref(promise);
        gst_webrtc_session_description_free(stacked);
    });
    const bool applied = co_await reply;
    co_return applied;
}

Task<bool> PeerLink::setLocalDescription(PeerDescription description) {
    return apply("set-local-description", std::move(description));
}

Task<bool> PeerLink::setRemoteDescription(PeerDescription description) {
    if (description.kind == PeerDescription::Kind::answer && !hasLocalOffer()) {
        co_return false;
    }
    const bool applied = co_await apply("set-remote-description", std::move(description));
    co_return applied;
}

bool PeerLink::closed() const {
    const std::lock_guard guard(lock_);
    return state_.closed;
}

std::optional<PeerDescription> PeerLink::localDescription() const {
    if (webrtc_ == nullptr) {
        return std::nullopt;
    }
    GstWebRTCSessionDescription* local = nullptr;
    g_object_get(webrtc_, "local-description", &local, nullptr);
    auto result = described(local);
    if (local != nullptr) {
        gst_webrtc_session_description_free(local);
    }
    return result;
}

std::optional<std::string> PeerLink::midOfLine(uint32_t index) const {
    GstWebRTCSessionDescription* local = nullptr;
    g_object_get(webrtc_, "local-description", &local, nullptr);
    if (local == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> mid;
    if (index < gst_sdp_message_medias_len(local->sdp)) {
        if (const gchar* value =
                gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(local->sdp, index), "mid")) {
            mid = value;
        }
    }
    gst_webrtc_session_description_free(local);
    return mid;
}

bool PeerLink::gatheringComplete() const {
    const std::lock_guard guard(lock_);
    return state_.gatheringComplete;
}

bool PeerLink::hasLocalOffer() const {
    if (webrtc_ == nullptr) {
        return false;
    }
    GstWebRTCSignalingState signaling = GST_WEBRTC_SIGNALING_STATE_STABLE;
    g_object_get(webrtc_, "signaling-state", &signaling, nullptr);
    return signaling == GST_WEBRTC_SIGNALING_STATE_HAVE_LOCAL_OFFER;
}

void PeerLink::addCandidate(std::optional<std::string>, int32_t index, std::string sdp) {
    // webrtcbin finds the line by its index; it takes no mid.
    if (webrtc_ == nullptr || closed() || index < 0) {
        return;
    }
    g_signal_emit_by_name(webrtc_, "add-ice-candidate", guint(index), sdp.c_str());
}

void PeerLink::restartIce() {
    // webrtcbin 1.22 cannot restart ICE: a new offer keeps the credentials. The engine's restart
    // offer goes through as a plain renegotiation, and a path that is really gone is rebuilt at the
    // next heartbeat loss.
}

bool PeerLink::isOpen() const {
    const std::lock_guard guard(lock_);
    return state_.open;
}

uint64_t PeerLink::bufferedAmount() const {
    if (channel_ == nullptr) {
        return 0;
    }
    guint64 amount = 0;
    g_object_get(channel_, "buffered-amount", &amount, nullptr);
    return amount;
}

bool PeerLink::send(std::vector<uint8_t> bytes) {
    if (channel_ == nullptr || closed()) {
        return false;
    }
    const std::lock_guard sending(sender_);
    GstWebRTCDataChannelState ready = GST_WEBRTC_DATA_CHANNEL_STATE_CLOSED;
    g_object_get(channel_, "ready-state", &ready, nullptr);
    if (ready != GST_WEBRTC_DATA_CHANNEL_STATE_OPEN) {
        return false;
    }
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    const bool sent = gst_webrtc_data_channel_send_data_full(channel_, data, &error);
    g_bytes_unref(data);
    if (error != nullptr) {
        g_error_free(error);
    }
    return sent;
}

Task<std::optional<std::string>> PeerLink::selectedPath() {
    // webrtcbin has no candidate-pair statistics for a session without media: the pair comes from
    // the ICE transport under the SCTP and DTLS transports.
    if (webrtc_ == nullptr || closed()) {
        co_return std::nullopt;
    }
    GstWebRTCSCTPTransport* sctp = nullptr;
    g_object_get(webrtc_, "sctp-transport", &sctp, nullptr);
    if (sctp == nullptr) {
        co_return std::nullopt;
    }
    GstWebRTCDTLSTransport* dtls = nullptr;
    g_object_get(sctp, "transport", &dtls, nullptr);
    gst_object_unref(sctp);
    if (dtls == nullptr) {
        co_return std::nullopt;
    }
    GstWebRTCICETransport* transport = nullptr;
    g_object_get(dtls, "transport", &transport, nullptr);
    gst_object_unref(dtls);
    if (transport == nullptr) {
        co_return std::nullopt;
    }
    GstWebRTCICE* ice = nullptr;
    g_object_get(webrtc_, "ice-agent", &ice, nullptr);
    std::optional<std::string> path;
    GstWebRTCICECandidateStats* local = nullptr;
    GstWebRTCICECandidateStats* remote = nullptr;
    if (ice != nullptr && GST_IS_WEBRTC_NICE_TRANSPORT(transport) &&
        gst_webrtc_ice_get_selected_pair(
            ice, GST_WEBRTC_ICE_STREAM(GST_WEBRTC_NICE_TRANSPORT(transport)->stream), &local, &remote)) {
        path = std::string(candidateType(local != nullptr ? local->type : nullptr)) + " -> " +
               candidateType(remote != nullptr ? remote->type : nullptr);
    }
    if (local != nullptr) {
        gst_webrtc_ice_candidate_stats_free(local);
    }
    if (remote != nullptr) {
        gst_webrtc_ice_candidate_stats_free(remote);
    }
    if (ice != nullptr) {
        gst_object_unref(ice);
    }
    gst_object_unref(transport);
    co_return path;
}

void PeerLink::close() {
    if (endStreams(std::nullopt)) {
        shutDown();
    }
}

bool PeerLink::endStreams(const std::optional<PeerSignal>& last) {
    std::map<uint64_t, AsyncStream<PeerSignal>::Continuation> feeds;
    {
        const std::lock_guard guard(lock_);
        if (state_.closed) {
            return false;
        }
        state_.closed = true;
        feeds = std::exchange(state_.subscribers, {});
    }
    for (const auto& [id, feed] : feeds) {
        if (last) {
            feed.yield(*last);
        }
        feed.finish();
    }
    return true;
}

void PeerLink::overflow() {
    // A consumer this far behind would lose what it has not taken: rather than drop a frame
    // unsaid, every stream is told the link failed, its last signal, and the link closes. The
    // stack's thread that got here cannot take the channel and the pipeline down itself.
    if (!endStreams(PeerSignal{PeerSignal::State{PeerState::failed}})) {
        return;
    }
    if (auto self = weak_from_this().lock()) {
        onOwnThread(std::move(self), [](PeerLink& link) { link.shutDown(); });
    }
}

void PeerLink::shutDown() {
    {
        // A send in progress finishes before the channel goes.
        const std::lock_guard sending(sender_);
    }
    if (channel_ != nullptr) {
        gst_webrtc_data_channel_close(channel_);
    }
    // The far side learns of the close by the channel's reset, which needs the pipeline running
    // until the stack's threads, on both sides, have got to it: under load that takes longer than
    // any caller should wait. A peer that does not answer in time just loses the connection.
    if (auto self = weak_from_this().lock()) {
        onOwnThread(std::move(self), [](PeerLink& link) { link.endPipeline(std::chrono::seconds(5)); });
    } else {
        endPipeline(std::chrono::milliseconds(250));
    }
}

template <class Work> void PeerLink::onOwnThread(std::shared_ptr<PeerLink> self, Work work) {
    auto endings = self->endings_;
    endings->begin();
    std::thread([self = std::move(self), endings, work]() mutable {
        work(*self);
        // The link may go with this last hold, its pipeline with it: that is part of the ending.
        self.reset();
        endings->end();
    }).detach();
}

void PeerLink::endPipeline(std::chrono::milliseconds patience) {
    if (channel_ != nullptr) {
        std::unique_lock guard(lock_);
        channelClosed_.wait_for(guard, patience, [this] { return !state_.open; });
    }
    if (pipeline_ != nullptr) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
    }
}

void PeerLink::onIceCandidate(GstElement*, uint32_t index, char* sdp, PeerLink* link) {
    const std::string line(sdp);
    {
        const std::lock_guard guard(link->lock_);
        if (line.find("typ host") == std::string::npos) {
            link->state_.reachedServer = true;
        }
        if (line.find("typ relay") != std::string::npos) {
            link->state_.relayed = true;
        }
    }
    link->emit({PeerSignal::LocalCandidate{link->midOfLine(index), int32_t(index), line}});
}

void PeerLink::onGatheringState(GstElement* webrtc, void*, PeerLink* link) {
    GstWebRTCICEGatheringState gathering = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
    g_object_get(webrtc, "ice-gathering-state", &gathering, nullptr);
    const bool complete = gathering == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE;
    bool reachedServer = false;
    bool relayed = false;
    {
        const std::lock_guard guard(link->lock_);
        link->state_.gatheringComplete = complete;
        reachedServer = link->state_.reachedServer;
        relayed = link->state_.relayed;
    }
    if (!complete) {
        return;
    }
    // The stack reports no failing ICE server: a gathering without any relayed candidate although
    // TURN servers were given counts as every one of them failing.
    if (!relayed) {
        for (const auto& url : link->turnUrls_) {
            link->emit({PeerSignal::GatheringError{url, 0, "no relayed candidate from this server"}});
        }
    }
    link->emit({PeerSignal::GatheringComplete{reachedServer}});
}

void PeerLink::onConnectionState(GstElement* webrtc, void*, PeerLink* link) {
    GstWebRTCPeerConnectionState connection = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &connection, nullptr);
    PeerState state = PeerState::signaling;
    switch (connection) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
        state = PeerState::connecting;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        state = PeerState::connected;
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
    case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
        state = PeerState::failed;
        break;
    default:
        break;
    }
    link->emit({PeerSignal::State{state}});
}

void PeerLink::onChannelOpen(GstWebRTCDataChannel*, PeerLink* link) {
    {
        const std::lock_guard guard(link->lock_);
        link->state_.open = true;
    }
    link->emit({PeerSignal::ChannelOpen{}});
}

void PeerLink::onChannelClose(GstWebRTCDataChannel*, PeerLink* link) {
    {
        const std::lock_guard guard(link->lock_);
        link->state_.open = false;
    }
    link->channelClosed_.notify_all();
    link->emit({PeerSignal::ChannelClosed{}});
}

void PeerLink::onChannelData(GstWebRTCDataChannel*, void* bytes, PeerLink* link) {
    gsize size = 0;
    const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(static_cast<GBytes*>(bytes), &size));
    link->emit({PeerSignal::Frame{std::vector<uint8_t>(data, data + size)}});
}

void PeerLink::onChannelText(GstWebRTCDataChannel*, char* text, PeerLink* link) {
    const std::string_view message(text != nullptr ? text : "");
    link->emit({PeerSignal::Frame{std::vector<uint8_t>(message.begin(), message.end())}});
}

void PeerLink::onBufferedAmount(GstWebRTCDataChannel* channel, void*, PeerLink* link) {
    guint64 amount = 0;
    g_object_get(channel, "buffered-amount", &amount, nullptr);
    link->emit({PeerSignal::BufferedAmount{amount}});
}

} // namespace orvi
