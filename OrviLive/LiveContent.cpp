#include "OrviLive/LiveContent.h"

#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviCore/Live/StyleCodec.h"

#include <algorithm>
#include <limits>

namespace orvi::liveLinks {

namespace {

constexpr int64_t largestImageBytes = 8388608;
constexpr size_t imageJobsPerLink = 8;
constexpr int64_t frameDeadlineMillis = 30000;
constexpr uint64_t channelBacklogLimit = 262144;
constexpr int64_t waitStepMillis = 10;

} // namespace

Content::Content(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs,
                 CanSendVectorFills canSendVectorFills)
    : reads(reads), calls(std::move(calls)), envelopes(envelopes), outputs(outputs),
      canSendVectorFills(std::move(canSendVectorFills)) {}

bool Content::sendStroke(const LiveStrokeOperation& operation) {
    calls.drew();
    auto envelope = envelopes.make(std::nullopt);
    // No fallback version: a link without an agreed version gets no strokes.
    return envelope && sendToProven(StrokeCodec::encode(operation, std::move(*envelope)), 0);
}

bool Content::needsImage(const std::string& imageId) const {
    return std::ranges::any_of(reads.links, [&](const auto& entry) {
        const Link& link = *entry.second;
        return link.proven() && !link.imagesSent.contains(imageId) && !link.imageTasks.contains(imageId);
    });
}

bool Content::sendToProvenPeers(LiveWire::Envelope::OneOf_Payload payload) {
    const auto envelope = envelopes.make(std::move(payload));
    return envelope && sendToProven(*envelope, 0);
}

bool Content::sendToProven(const LiveWire::Envelope& envelope, uint32_t minimumVersion) {
    bool taken = false;
    for (const auto& [deviceId, link] : reads.links) {
        if (!link->proven() || link->protocolVersion < minimumVersion) {
            continue;
        }
        if (auto bytes = LiveProtocol::encodeForVersion(envelope, link->protocolVersion)) {
            taken = link->transport->send(std::move(*bytes)) || taken;
        }
    }
    if (taken) {
        ++outputs.diagnostics.framesSent;
    }
    return taken;
}

bool Content::sendPlacement(const LivePlacement& placement, Link& link) {
    auto envelope = envelopes.make(std::nullopt);
    if (!envelope) {
        return false;
    }
    auto bytes = LiveProtocol::encodeForVersion(
        StickerCodec::encode(LiveStickerOperation{placement}, std::move(*envelope)), link.protocolVersion);
    if (!bytes || !link.transport->send(std::move(*bytes))) {
        return false;
    }
    ++outputs.diagnostics.framesSent;
    return true;
}

void Content::placeSticker(const LivePlacement& placement,
                           const std::optional<std::vector<uint8_t>>& imageBytes) {
    for (const auto& [deviceId, link] : reads.links) {
        if (!link->proven()) {
            continue;
        }
        if (placement.imageId.empty() || link->imagesSent.contains(placement.imageId)) {
            sendPlacement(placement, *link);
            continue;
        }
        link->heldPlacements.insert_or_assign(placement.stickerId, placement);
        if (link->imageTasks.contains(placement.imageId) || !imageBytes ||
            static_cast<int64_t>(imageBytes->size()) > largestImageBytes ||
            link->imageTasks.size() >= imageJobsPerLink) {
            continue;
        }
        std::vector<LiveImageChunk> chunks = StickerCodec::chunks(placement.imageId, *imageBytes);
        std::string imageId = placement.imageId;
        link->imageTasks[placement.imageId] =
            reads.runtime.start(sendImage(std::move(chunks), std::move(imageId), link));
    }
}

Task<bool> Content::sendPaced(std::shared_ptr<Link> link, std::string viewing,
                              std::function<std::optional<LiveWire::Envelope>(LiveWire::Envelope)> fill) {
    const int64_t deadline = reads.runtime.monotonicMillis() + frameDeadlineMillis;
    while (true) {
        if (const auto self = co_await currentJob(); self->isCancelled() || !calls.isCurrent(*link) ||
                                                     reads.viewingNoteId != viewing ||
                                                     reads.runtime.monotonicMillis() >= deadline) {
            co_return false;
        }
        if (link->transport->bufferedAmount() < channelBacklogLimit) {
            if (auto envelope = envelopes.make(std::nullopt)) {
                auto filled = fill(std::move(*envelope));
                auto bytes =
                    filled ? LiveProtocol::encodeForVersion(*filled, link->protocolVersion) : std::nullopt;
                if (bytes && link->transport->send(std::move(*bytes))) {
                    ++outputs.diagnostics.framesSent;
                    co_await LiveRuntime::turn();
                    co_return true;
                }
            }
        }
        co_await awaitDrain(link);
    }
}

Task<void> Content::awaitDrain(std::shared_ptr<Link> link) {
    // Leaves the list however the wait ends, a cancelled job's included.
    struct Waiting {
        std::shared_ptr<Link> link;
        std::shared_ptr<Doorbell> bell;
        ~Waiting() { std::erase(link->drainWaits, bell); }
    };
    const Waiting waiting{link, Doorbell::make(reads.runtime)};
    link->drainWaits.push_back(waiting.bell);
    co_await waiting.bell->wait(waitStepMillis);
}

void Content::backlogChanged(Link& link, uint64_t bytes) {
    if (bytes < channelBacklogLimit) {
        for (const auto& bell : link.drainWaits) {
            bell->ring();
        }
    }
}

Task<void> Content::sendImage(std::vector<LiveImageChunk> chunks, std::string imageId,
                              std::shared_ptr<Link> link) {
    const std::string viewing = reads.viewingNoteId;
    const auto self = co_await currentJob();
    bool complete = true;
    for (const LiveImageChunk& chunk : chunks) {
        complete = co_await sendPaced(link, viewing, [&chunk](LiveWire::Envelope envelope) {
            return std::optional(StickerCodec::encode(chunk, std::move(envelope)));
        });
        if (!complete) {
            break;
        }
    }
    if (complete) {
        link->imagesSent.insert(imageId);
        std::vector<LivePlacement> released;
        for (const auto& [stickerId, placement] : link->heldPlacements) {
            if (placement.imageId == imageId) {
                released.push_back(placement);
            }
        }
        for (const LivePlacement& placement : released) {
            if (link->heldPlacements.erase(placement.stickerId) != 0) {
                sendPlacement(placement, *link);
            }
        }
    }
    if (const auto entry = link->imageTasks.find(imageId);
        entry != link->imageTasks.end() && entry->second == self) {
        link->imageTasks.erase(entry);
    }
}

void Content::withdrawSticker(const std::string& stickerId) {
    for (const auto& [deviceId, link] : reads.links) {
        link->heldPlacements.erase(stickerId);
    }
    if (auto envelope = envelopes.make(std::nullopt)) {
        sendToProven(StickerCodec::encode(LiveStickerOperation{LiveStickerOperation::Withdraw{stickerId}},
                                          std::move(*envelope)),
                     0);
    }
}

Task<void> Content::shareFill(Fill fill) {
    if (!reads.current) {
        co_return;
    }
    const std::string sessionId = reads.current->session.sessionId;
    const std::string conversationId = reads.current->conversationId;
    std::string asked = conversationId;
    const bool allowed = co_await canSendVectorFills(std::move(asked));
    if (!allowed || !reads.current || reads.current->session.sessionId != sessionId ||
        reads.current->conversationId != conversationId) {
        co_return;
    }
    for (const auto& [deviceId, link] : reads.links) {
        if (!link->proven() || link->protocolVersion < Link::fillsAndStylesVersion ||
            link->fillTasks.contains(fill.fillID)) {
            continue;
        }
        std::vector<FillCodec::Frame> frames = FillCodec::frames(fill, link->readsFillKinds);
        if (frames.empty()) {
            continue;
        }
        std::string fillId = fill.fillID;
        link->fillTasks[fill.fillID] =
            reads.runtime.start(sendFill(std::move(frames), std::move(fillId), link));
    }
}

Task<void> Content::sendFill(std::vector<FillCodec::Frame> frames, std::string fillId,
                             std::shared_ptr<Link> link) {
    const std::string viewing = reads.viewingNoteId;
    const auto self = co_await currentJob();
    for (const FillCodec::Frame& frame : frames) {
        const bool taken = co_await sendPaced(link, viewing, [&frame](LiveWire::Envelope envelope) {
            return std::optional(FillCodec::encode(frame, std::move(envelope)));
        });
        if (!taken) {
            break;
        }
    }
    // A withdrawal may have replaced this job by a newer share of the same fill: that one stays
    // cancellable.
    if (const auto entry = link->fillTasks.find(fillId);
        entry != link->fillTasks.end() && entry->second == self) {
        link->fillTasks.erase(entry);
    }
}

void Content::withdrawFill(const std::string& fillId) {
    const auto envelope = envelopes.make(std::nullopt);
    if (!envelope) {
        return;
    }
    const LiveWire::Envelope withdrawal = FillCodec::withdraw(fillId, *envelope);
    for (const auto& [deviceId, link] : reads.links) {
        if (const auto task = link->fillTasks.find(fillId); task != link->fillTasks.end()) {
            task->second->cancel();
            link->fillTasks.erase(task);
        }
        if (!link->proven() || link->protocolVersion < Link::fillsAndStylesVersion) {
            continue;
        }
        if (auto bytes = LiveProtocol::encodeForVersion(withdrawal, link->protocolVersion);
            bytes && link->transport->send(std::move(*bytes))) {
            ++outputs.diagnostics.framesSent;
        }
    }
}

void Content::shareStyle(const StyleEdit& edit) {
    if (auto envelope = envelopes.make(std::nullopt)) {
        sendToProven(StyleCodec::encode(edit, std::move(*envelope)), Link::fillsAndStylesVersion);
    }
}

void Content::withdrawStyle(const std::string& editId) {
    if (auto envelope = envelopes.make(std::nullopt)) {
        sendToProven(StyleCodec::withdraw(editId, std::move(*envelope)), Link::fillsAndStylesVersion);
    }
}

} // namespace orvi::liveLinks
