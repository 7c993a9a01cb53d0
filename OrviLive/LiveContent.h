#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Drawing/Fill.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// What the user draws, sent to the proven peers: strokes, stickers with their images paced by each
// channel's backlog, fills cut for what each peer reads, and restyles. Touched only by the engine's
// operations.
class Content {
  public:
    // Whether fills of a conversation may be shared as live fill operations.
    using CanSendVectorFills = std::function<Task<bool>(std::string conversationId)>;

    // What the content reads of the engine, held by the engine.
    struct Reads {
        const Links& links;
        const std::optional<Current>& current;
        const std::string& viewingNoteId; // the note on screen
        LiveRuntime& runtime;
    };
    // What the content asks of the engine.
    struct Calls {
        // The link is still the one the engine holds for its peer.
        std::function<bool(const Link&)> isCurrent;
        // The user drew: a stroke went out.
        std::function<void()> drew;
    };

    Content(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs,
            CanSendVectorFills canSendVectorFills);

    bool sendStroke(const LiveStrokeOperation& operation);
    // Whether some proven link has neither received the image nor is being sent it.
    bool needsImage(const std::string& imageId) const;
    bool sendToProvenPeers(LiveWire::Envelope::OneOf_Payload payload);
    void placeSticker(const LivePlacement& placement, const std::optional<std::vector<uint8_t>>& imageBytes);
    Task<void> sendImage(std::vector<LiveImageChunk> chunks, std::string imageId, std::shared_ptr<Link> link);
    void withdrawSticker(const std::string& stickerId);
    Task<void> shareFill(Fill fill);
    Task<void> sendFill(std::vector<FillCodec::Frame> frames, std::string fillId, std::shared_ptr<Link> link);
    void withdrawFill(const std::string& fillId);
    void shareStyle(const StyleEdit& edit);
    void withdrawStyle(const std::string& editId);
    // The link's channel reports its backlog: paced jobs waiting for it to drain go on once it has.
    void backlogChanged(Link& link, uint64_t bytes);

  private:
    bool sendPlacement(const LivePlacement& placement, Link& link);
    // Sends one frame of an image or fill job, waiting while the channel is full, for at most the
    // frame's deadline; false when the job has to stop.
    Task<bool> sendPaced(std::shared_ptr<Link> link, std::string viewing,
                         std::function<std::optional<LiveWire::Envelope>(LiveWire::Envelope)> fill);
    // One wait step of a paced job, ended early when the channel's backlog drops under its limit.
    Task<void> awaitDrain(std::shared_ptr<Link> link);
    // Sends one stamped envelope to every proven link of at least `minimumVersion`.
    bool sendToProven(const LiveWire::Envelope& envelope, uint32_t minimumVersion);

    Reads reads;
    Calls calls;
    Envelopes& envelopes;
    Outputs& outputs;
    CanSendVectorFills canSendVectorFills;
};

} // namespace orvi::liveLinks
