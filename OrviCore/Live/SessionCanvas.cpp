#include "OrviCore/Live/SessionCanvas.h"

#include <algorithm>

namespace orvi {

namespace {

template <class T> void append(std::vector<T>& to, const std::vector<T>& items) {
    to.insert(to.end(), items.begin(), items.end());
}

} // namespace

const SessionCanvas::Table& SessionCanvas::byPeer() const {
    static const Table none;
    return byPeer_ ? *byPeer_ : none;
}

SessionCanvas SessionCanvas::of(Table table) {
    SessionCanvas canvas;
    if (!table.empty()) {
        canvas.byPeer_ = std::make_shared<const Table>(std::move(table));
    }
    return canvas;
}

std::vector<PeerStrokes> SessionCanvas::ordered() const {
    std::vector<PeerStrokes> entries;
    entries.reserve(byPeer().size());
    for (const auto& [deviceId, entry] : byPeer()) {
        entries.push_back(entry);
    }
    return entries;
}

std::vector<Stroke> SessionCanvas::inProgress() const {
    std::vector<Stroke> strokes;
    for (const auto& [deviceId, entry] : byPeer()) {
        append(strokes, entry.strokes.inProgress());
    }
    return strokes;
}

template <class Pick> std::vector<Mark> SessionCanvas::marksOf(Pick pick) const {
    std::vector<Mark> marks;
    for (const auto& [deviceId, entry] : byPeer()) {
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
    return std::ranges::all_of(byPeer(), [](const auto& item) { return item.second.strokes.isEmpty(); });
}

template <class Apply>
SessionCanvas SessionCanvas::applied(const PeerIdentity& carrier,
                                     const std::optional<PeerIdentity>& claimedSender, Apply apply) const {
    // Nobody relays another device's marks.
    if (claimedSender && *claimedSender != carrier) {
        return *this;
    }
    Table table = byPeer();
    auto [entry, added] = table.try_emplace(carrier.deviceId, carrier);
    entry->second.strokes = apply(entry->second.strokes);
    entry->second.handedOver = false;
    return of(std::move(table));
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
    if (!byPeer().contains(deviceId)) {
        return *this;
    }
    Table table = byPeer();
    PeerStrokes& entry = table.at(deviceId);
    if (entry.strokes.completedMarks().empty()) {
        table.erase(deviceId);
    } else {
        entry.strokes = entry.strokes.clearingInProgress();
    }
    return of(std::move(table));
}

SessionCanvas SessionCanvas::handingOver(const std::string& deviceId) const {
    Table table = forgetting(deviceId).byPeer();
    if (const auto found = table.find(deviceId); found != table.end()) {
        found->second.handedOver = true;
    }
    return of(std::move(table));
}

SessionCanvas SessionCanvas::reclaiming(const std::string& deviceId) const {
    Table table = byPeer();
    if (const auto found = table.find(deviceId); found != table.end()) {
        found->second.handedOver = false;
    }
    return of(std::move(table));
}

SessionCanvas SessionCanvas::forgettingDeparted(const std::set<std::string>& connected) const {
    Table table = byPeer();
    std::erase_if(
        table, [&](const auto& item) { return !connected.contains(item.first) && !item.second.handedOver; });
    return of(std::move(table));
}

SessionCanvas SessionCanvas::acknowledging(const std::set<std::string>& markIds) const {
    if (markIds.empty()) {
        return *this;
    }
    Table table = byPeer();
    for (auto& [deviceId, entry] : table) {
        entry.strokes = entry.strokes.removing(markIds);
    }
    std::erase_if(table, [](const auto& item) { return item.second.strokes.isEmpty(); });
    return of(std::move(table));
}

} // namespace orvi

size_t std::hash<orvi::PeerIdentity>::operator()(const orvi::PeerIdentity& peer) const noexcept {
    const size_t user = std::hash<std::string>{}(peer.userId);
    return user ^
           (std::hash<std::string>{}(peer.deviceId) + 0x9e3779b97f4a7c15ULL + (user << 6) + (user >> 2));
}
