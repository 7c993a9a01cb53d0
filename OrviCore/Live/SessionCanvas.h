#pragma once

#include "OrviCore/Live/RemoteStrokes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// A device and its account.
struct PeerIdentity {
    std::string userId;
    std::string deviceId;
    friend bool operator==(const PeerIdentity&, const PeerIdentity&) = default;
};

// One remote device's entry on the session canvas.
struct PeerStrokes {
    PeerIdentity peer; // as first seen
    RemoteStrokes strokes;
    bool handedOver = false; // the device handed its finished marks over to this one

    explicit PeerStrokes(PeerIdentity peer) : peer(std::move(peer)) {}
    PeerStrokes(PeerIdentity peer, RemoteStrokes strokes, bool handedOver)
        : peer(std::move(peer)), strokes(std::move(strokes)), handedOver(handedOver) {}

    friend bool operator==(const PeerStrokes&, const PeerStrokes&) = default;
};

// Everything the other devices of a live session have drawn, as this device sees it: one entry per
// device, keyed by its device id. A device only ever draws for itself. Every view lists the entries
// by device id, so two devices holding the same entries list the same marks in the same order. A plain
// value whose copies share its table, and an operation copies the table's entries, not their lists.
class SessionCanvas {
  public:
    using Table = std::map<std::string, PeerStrokes>;

    const Table& byPeer() const;

    // The entries in device id order.
    std::vector<PeerStrokes> ordered() const;
    std::vector<Stroke> inProgress() const;
    std::vector<Mark> completedMarks() const;
    std::vector<Stroke> completed() const;
    std::vector<Sticker> stickers() const;
    std::vector<Mark> handedOverMarks() const;
    std::vector<Mark> presentMarks() const;
    // No stroke in progress and no finished mark, though entries may remain.
    bool isEmpty() const;

    // The operation as drawn by the proven `carrier` of its link. Ignored when the message names
    // another sender, or for a style edit, another author. Any accepted operation gives the carrier an
    // entry and takes back its hand-over.
    SessionCanvas applying(const LiveStrokeOperation& operation, const PeerIdentity& carrier,
                           const std::optional<PeerIdentity>& claimedSender) const;
    SessionCanvas applying(const LiveStickerOperation& operation, const PeerIdentity& carrier,
                           const std::optional<PeerIdentity>& claimedSender) const;
    SessionCanvas applying(const LiveFillOperation& operation, const PeerIdentity& carrier,
                           const std::optional<PeerIdentity>& claimedSender) const;
    SessionCanvas applying(const LiveStyleOperation& operation, const PeerIdentity& carrier,
                           const std::optional<PeerIdentity>& claimedSender) const;

    // The device's strokes in progress go; its entry goes too when it has no finished marks.
    SessionCanvas forgetting(const std::string& deviceId) const;
    // As forgetting, and what remains is marked handed over.
    SessionCanvas handingOver(const std::string& deviceId) const;
    SessionCanvas reclaiming(const std::string& deviceId) const;
    // Only the entries of connected devices and handed-over ones stay.
    SessionCanvas forgettingDeparted(const std::set<std::string>& connected) const;
    // Without the marks a room commit made part of the note; entries left with nothing go.
    SessionCanvas acknowledging(const std::set<std::string>& markIds) const;

    friend bool operator==(const SessionCanvas& a, const SessionCanvas& b) {
        return a.byPeer_ == b.byPeer_ || a.byPeer() == b.byPeer();
    }

  private:
    std::shared_ptr<const Table> byPeer_; // none for an empty table

    static SessionCanvas of(Table table);

    template <class Apply>
    SessionCanvas applied(const PeerIdentity& carrier, const std::optional<PeerIdentity>& claimedSender,
                          Apply apply) const;
    template <class Pick> std::vector<Mark> marksOf(Pick pick) const;
};

} // namespace orvi

template <> struct std::hash<orvi::PeerIdentity> {
    size_t operator()(const orvi::PeerIdentity& peer) const noexcept;
};
