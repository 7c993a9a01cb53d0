// The room of a session over the links: invitations, joins, leaves, commits, and who is published.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>
#include <limits>

namespace orvi {

namespace {

constexpr size_t maxCommentIdCharacters = 64;

size_t characters(std::string_view text) {
    return static_cast<size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) >> 6) != 0x2; }));
}

} // namespace

void LiveLinks::inviteToRoom(Link& link) {
    if (!link.proven() || !current || current->session.noteId.value_or("").empty() ||
        viewingNoteId != *current->session.noteId || roomId.empty()) {
        return;
    }
    const std::string key = current->session.sessionId + ":" + link.peer.deviceId + ":" + roomId;
    if (!roomInvites.insert(key).second) {
        return;
    }
    send(LiveWire::RoomInvite{.roomId = roomId}, link);
}

void LiveLinks::receiveRoomInvite(const std::string& inviteRoomId, Link& link) {
    if (inviteRoomId.empty() || inviteRoomId != roomId) {
        log("invite to another room ignored");
        return;
    }
    if (viewingNoteId.empty() || viewingNoteId != sessionNoteId) {
        return;
    }
    roomMembers[roomId].insert(link.peer.deviceId);
    publishRoomPeers();
    send(LiveWire::RoomJoin{.roomId = roomId, .lastSequence = sequence}, link);
}

void LiveLinks::leaveRoom(bool keepsWork) {
    if (roomId.empty()) {
        return;
    }
    for (const auto& [deviceId, link] : links) {
        if (link->proven()) {
            send(LiveWire::RoomLeave{.roomId = roomId, .keepsWork = keepsWork}, *link);
        }
    }
    const std::string suffix = ":" + roomId;
    std::erase_if(roomInvites, [&](const std::string& key) { return key.ends_with(suffix); });
    roomMembers.erase(roomId);
    publishRoomPeers();
}

void LiveLinks::receiveRoomJoin(const LiveWire::RoomJoin& join, Link& link) {
    roomMembers[join.roomId].insert(link.peer.deviceId);
    publishRoomPeers();
    if (join.roomId == roomId) {
        replaceCanvas(outputs.canvas.reclaiming(link.peer.deviceId));
    }
}

void LiveLinks::receiveRoomLeave(const LiveWire::RoomLeave& leave, Link& link) {
    if (const auto members = roomMembers.find(leave.roomId); members != roomMembers.end()) {
        members->second.erase(link.peer.deviceId);
    }
    publishRoomPeers();
    if (leave.roomId == roomId) {
        replaceCanvas(leave.keepsWork ? outputs.canvas.handingOver(link.peer.deviceId)
                                      : outputs.canvas.forgetting(link.peer.deviceId));
    }
}

void LiveLinks::receiveRoomClosed(const LiveWire::RoomClosed& closed, Link& link) {
    if (const auto members = roomMembers.find(closed.roomId); members != roomMembers.end()) {
        members->second.erase(link.peer.deviceId);
    }
    publishRoomPeers();
    log("the drawing in room " + LiveRules::shortId(closed.roomId) + " ended");
}

void LiveLinks::receiveRoomCommitted(const LiveWire::RoomCommitted& committed, Link& link) {
    if (committed.roomId.empty() || committed.roomId != roomId) {
        return;
    }
    outputs.commitsOut.send(
        RoomCommit{.by = link.identity(),
                   .markIds = {committed.markIds.begin(), committed.markIds.end()},
                   .commentIds = {committed.commentIds.begin(), committed.commentIds.end()}});
    log(LiveRules::shortId(link.peer.deviceId) + " posted " + std::to_string(committed.markIds.size()) +
        " marks");
}

void LiveLinks::receiveIdeaRoll(const LiveWire::IdeaRoll& roll, Link& link) {
    const auto members = roomMembers.find(roomId);
    if (members == roomMembers.end() || !members->second.contains(link.peer.deviceId)) {
        log("idea roll dropped (sender not in room)");
        return;
    }
    outputs.incomingIdeaRollsOut.send(IncomingIdeaRoll{.audience = roll.audience, .index = roll.index});
}

void LiveLinks::receiveComment(const LiveWire::LiveComment& comment, const LiveWire::Envelope& envelope,
                               Link& link) {
    const auto members = roomMembers.find(roomId);
    const char* reason = nullptr;
    if (roomId.empty() || envelope.roomId != roomId) {
        reason = "wrong room";
    } else if (members == roomMembers.end() || !members->second.contains(link.peer.deviceId)) {
        reason = "sender not in room";
    } else if (envelope.senderDeviceId != link.peer.deviceId || envelope.senderUserId != link.peer.userId) {
        reason = "sender mismatch";
    } else if (comment.commentId.empty() || characters(comment.commentId) > maxCommentIdCharacters) {
        reason = "bad id";
    } else if (CommentLimits::rejection(comment.body)) {
        reason = "bad body";
    }
    if (reason) {
        log(std::string("comment dropped (") + reason + ")");
        return;
    }
    constexpr auto latest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    outputs.incomingCommentsOut.send(IncomingLiveComment{
        .by = link.identity(),
        .roomId = roomId,
        .noteId = viewingNoteId,
        .commentId = comment.commentId,
        .body = comment.body,
        .clientTimestampMillis = static_cast<int64_t>(std::min(comment.clientTimestampMillis, latest)),
    });
}

std::vector<const LiveLinks::Link*> LiveLinks::provenInRoom() const {
    std::vector<const Link*> selected;
    const auto members = roomId.empty() ? roomMembers.end() : roomMembers.find(roomId);
    if (members == roomMembers.end()) {
        return selected;
    }
    // `links` is ordered by device id already.
    for (const auto& [deviceId, link] : links) {
        if (link->proven() && members->second.contains(deviceId)) {
            selected.push_back(link.get());
        }
    }
    return selected;
}

void LiveLinks::publishRoomPeers() {
    const auto members = roomId.empty() ? roomMembers.end() : roomMembers.find(roomId);
    outputs.roomPeersOut.send(members == roomMembers.end() ? std::set<std::string>{} : members->second);
    publishPeers();
}

void LiveLinks::publishCommentPeers() {
    std::vector<LivePeer> peers;
    for (const Link* link : provenInRoom()) {
        peers.push_back(LivePeer{.userId = link->peer.userId,
                                 .supportsComments = link->supportsComments,
                                 .deviceId = link->peer.deviceId});
    }
    if (peers != outputs.commentPeers) {
        outputs.commentPeers = std::move(peers);
        outputs.commentPeersOut.send(outputs.commentPeers);
    }
}

void LiveLinks::publishPeers() {
    publishCommentPeers();
    std::vector<PeerIdentity> peers;
    for (const Link* link : provenInRoom()) {
        peers.push_back(link->identity());
    }
    if (peers != outputs.peers) {
        outputs.peers = std::move(peers);
        outputs.peersOut.send(outputs.peers);
    }
}

} // namespace orvi
