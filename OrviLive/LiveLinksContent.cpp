// Comments, idea rolls, strokes and the question whether an image still has to be shipped.
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"

#include <algorithm>
#include <limits>

namespace orvi {

void LiveLinks::sendComment(const std::string& commentId, const std::string& body,
                            int64_t clientTimestampMillis,
                            const std::optional<std::set<std::string>>& toDevices) {
    if (!current || roomId.empty()) {
        return;
    }
    const auto members = roomMembers.find(roomId);
    if (members == roomMembers.end() || members->second.empty()) {
        return;
    }
    for (const auto& [deviceId, link] : links) {
        if (!link->proven() || !link->supportsComments || !members->second.contains(deviceId) ||
            (toDevices && !toDevices->contains(deviceId))) {
            continue;
        }
        send(LiveWire::LiveComment{.commentId = commentId,
                                   .body = body,
                                   .clientTimestampMillis =
                                       static_cast<uint64_t>(std::max<int64_t>(0, clientTimestampMillis))},
             *link);
    }
}

void LiveLinks::sendIdeaRoll(const std::string& audience, int64_t index) {
    // An index the message cannot carry would name another idea once truncated.
    if (!current || roomId.empty() || index < 0 || index > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    const auto members = roomMembers.find(roomId);
    if (members == roomMembers.end() || members->second.empty()) {
        return;
    }
    for (const auto& [deviceId, link] : links) {
        if (link->proven() && link->supportsIdeaRolls && members->second.contains(deviceId)) {
            send(LiveWire::IdeaRoll{.audience = audience, .index = static_cast<uint32_t>(index)}, *link);
        }
    }
}

bool LiveLinks::sendStroke(const LiveStrokeOperation& operation) {
    if (drawingSinceMillis == 0) {
        drawingSinceMillis = runtime->now();
    }
    auto envelope = makeEnvelope(std::nullopt);
    if (!envelope) {
        return false;
    }
    const LiveWire::Envelope stamped = StrokeCodec::encode(operation, std::move(*envelope));
    bool taken = false;
    for (const auto& [deviceId, link] : links) {
        if (!link->proven()) {
            continue;
        }
        // No fallback version: a link without an agreed version gets no strokes.
        if (auto bytes = LiveProtocol::encodeForVersion(stamped, link->protocolVersion)) {
            taken = link->transport->send(std::move(*bytes)) || taken;
        }
    }
    if (taken) {
        ++diagnosticsValue.framesSent;
    }
    return taken;
}

bool LiveLinks::needsImage(const std::string& imageId) const {
    return std::ranges::any_of(links, [&](const auto& entry) {
        const Link& link = *entry.second;
        return link.proven() && !link.imagesSent.contains(imageId) && !link.imageTasks.contains(imageId);
    });
}

} // namespace orvi
