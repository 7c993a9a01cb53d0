#include "OrviCore/Live/SessionCanvas.h"

#include <algorithm>

namespace orvi {

namespace {

template <class T> void append(std::vector<T>& to, const std::vector<T>& items) {
    to.insert(to.end(), items.begin(), items.end());
}

} // namespace

std::vector<PeerStrokes> SessionCanvas::ordered() const {
    std::vector<PeerStrokes> entries;
    entries.reserve(byPeer_.size());
    for (const auto& [deviceId, entry] : byPeer_) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<Stroke> SessionCanvas::inProgress() const {
    std::vector<Stroke> strokes;
    for (const auto& [deviceId, entry] : byPeer_) {
        append(strokes, entry.strokes.inProgress());
    }
    return strokes;
}

template <class Pick> std::vector<Mark> SessionCanvas::marksOf(Pick pick) const {
    std::vector<Mark> marks;
    for (const auto& [deviceId, entry] : byPeer_) {
        if (pick(entry)) {
            append(marks, entry.strokes.completedMarks());
        }
    }
    return marks;
}

std::vector<Mark> SessionCanvas::completedMarks() const {
    return marksOf([](const PeerStrokes&) { return true; });
}

std::vector<Stroke> SessionCanvas::completed() const {
    return strokes(completedMarks());
}

std::vector<Sticker> SessionCanvas::stickers() const {
    return orvi::stickers(completedMarks());
}

std::vector<Mark> SessionCanvas::handedOverMarks() const {
    return marksOf([](const PeerStrokes& entry) { return entry.handedOver; });
}

std::vector<Mark> SessionCanvas::presentMarks() const {
    return marksOf([](const PeerStrokes& entry) { return !entry.handedOver; });
}

bool SessionCanvas::isEmpty() const {
    return std::ranges::all_of(byPeer_, [](const auto& item) { return item.second.strokes.isEmpty(); });
}

template <class Apply>
SessionCanvas SessionCanvas::applied(const PeerIdentity& carrier,
                                     const std::optional<PeerIdentity>& claimedSender, Apply apply) const {
    // Nobody relays another device's marks.
    if (claimedSender && *claimedSender != carrier) {
        return *this;
    }
    SessionCanvas next = *this;
    auto [entry, added] = next.byPeer_.try_emplace(carrier.deviceId, carrier);
    entry->second.strokes = apply(entry->second.strokes);
    entry->second.handedOver = false;
    return next;
}

SessionCanvas SessionCanvas::applying(const LiveStrokeOperation& operation, const PeerIdentity& carrier,
                                      const std::optional<PeerIdentity>& claimedSender) const {
    return applied(carrier, claimedSender, [&](const RemoteStrokes& strokes) {
        return strokes.applying(operation, carrier.userId, carrier.deviceId);
    });
}

SessionCanvas SessionCanvas::applying(const LiveStickerOperation& operation, const PeerIdentity& carrier,
                                      const std::optional<PeerIdentity>& claimedSender) const {
    return applied(carrier, claimedSender, [&](const RemoteStrokes& strokes) {
        return strokes.applying(operation, carrier.userId, carrier.deviceId);
    });
}

SessionCanvas SessionCanvas::applying(const LiveFillOperation& operation, const PeerIdentity& carrier,
                                      const std::optional<PeerIdentity>& claimedSender) const {
    return applied(carrier, claimedSender, [&](const RemoteStrokes& strokes) {
        return strokes.applying(operation, carrier.userId, carrier.deviceId);
    });
}

SessionCanvas SessionCanvas::applying(const LiveStyleOperation& operation, const PeerIdentity& carrier,
                                      const std::optional<PeerIdentity>& claimedSender) const {
    if (const StyleEdit* edit = operation.as<StyleEdit>()) {
        if (edit->authorUserID != carrier.userId || edit->authorDeviceID != carrier.deviceId) {
            return *this;
        }
    }
    return applied(carrier, claimedSender,
                   [&](const RemoteStrokes& strokes) { return strokes.applying(operation); });
}

SessionCanvas SessionCanvas::forgetting(const std::string& deviceId) const {
    const auto found = byPeer_.find(deviceId);
    if (found == byPeer_.end()) {
        return *this;
    }
    SessionCanvas next = *this;
    if (found->second.strokes.completedMarks().empty()) {
        next.byPeer_.erase(deviceId);
    } else {
        PeerStrokes& entry = next.byPeer_.at(deviceId);
        entry.strokes = entry.strokes.clearingInProgress();
    }
    return next;
}

SessionCanvas SessionCanvas::handingOver(const std::string& deviceId) const {
    SessionCanvas next = forgetting(deviceId);
    if (const auto found = next.byPeer_.find(deviceId); found != next.byPeer_.end()) {
        found->second.handedOver = true;
    }
    return next;
}

SessionCanvas SessionCanvas::reclaiming(const std::string& deviceId) const {
    SessionCanvas next = *this;
    if (const auto found = next.byPeer_.find(deviceId); found != next.byPeer_.end()) {
        found->second.handedOver = false;
    }
    return next;
}

SessionCanvas SessionCanvas::forgettingDeparted(const std::set<std::string>& connected) const {
    SessionCanvas next = *this;
    std::erase_if(next.byPeer_, [&](const auto& item) {
        return !connected.contains(item.first) && !item.second.handedOver;
    });
    return next;
}

SessionCanvas SessionCanvas::acknowledging(const std::set<std::string>& markIds) const {
    if (markIds.empty()) {
        return *this;
    }
    SessionCanvas next = *this;
    for (auto& [deviceId, entry] : next.byPeer_) {
        entry.strokes = entry.strokes.removing(markIds);
    }
    std::erase_if(next.byPeer_, [](const auto& item) { return item.second.strokes.isEmpty(); });
    return next;
}

} // namespace orvi

size_t std::hash<orvi::PeerIdentity>::operator()(const orvi::PeerIdentity& peer) const noexcept {
    const size_t user = std::hash<std::string>{}(peer.userId);
    return user ^
           (std::hash<std::string>{}(peer.deviceId) + 0x9e3779b97f4a7c15ULL + (user << 6) + (user >> 2));
}
