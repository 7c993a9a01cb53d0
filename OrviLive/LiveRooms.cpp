#include "OrviLive/LiveRooms.h"

#include "OrviCore/Drawing/CommentLimits.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>
#include <limits>

namespace orvi::liveLinks {

namespace {

constexpr size_t maxCommentIdCharacters = 64;

size_t characters(std::string_view text) {
    return static_cast<size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) >> 6) != 0x2; }));
}

} // namespace

Rooms::Rooms(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs)
    : reads(reads), calls(std::move(calls)), envelopes(envelopes), outputs(outputs) {}

std::optional<std::string> Rooms::activeId() const {
    if (id.empty()) {
        return std::nullopt;
    }
    return id;
}

const std::set<std::string>* Rooms::activeMembers() const {
    if (id.empty()) {
        return nullptr;
    }
    const auto found = members.find(id);
    return found == members.end() ? nullptr : &found->second;
}

std::vector<const Link*> Rooms::provenIn() const {
    std::vector<const Link*> selected;
    const std::set<std::string>* inRoom = activeMembers();
    if (!inRoom) {
        return selected;
    }
    // `links` is ordered by device id already.
    for (const auto& [deviceId, link] : reads.links) {
        if (link->proven() && inRoom->contains(deviceId)) {
            selected.push_back(link.get());
        }
    }
    return selected;
}

void Rooms::invite(Link& link) {
    const auto& current = reads.current;
    if (!link.proven() || !current || current->session.noteId.value_or("").empty() ||
        reads.viewingNoteId != *current->session.noteId || id.empty()) {
        return;
    }
    const std::string key = current->session.sessionId + ":" + link.peer.deviceId + ":" + id;
    if (!invited.insert(key).second) {
        return;
    }
    envelopes.send(LiveWire::RoomInvite{.roomId = id}, link);
}

void Rooms::receiveInvite(const std::string& inviteRoomId, Link& link) {
    if (inviteRoomId.empty() || inviteRoomId != id) {
        log("invite to another room ignored");
        return;
    }
    if (reads.viewingNoteId.empty() || reads.viewingNoteId != reads.sessionNoteId) {
        return;
    }
    members[id].insert(link.peer.deviceId);
    publishRoomPeers();
    envelopes.send(LiveWire::RoomJoin{.roomId = id, .lastSequence = envelopes.sequence}, link);
}

void Rooms::leave(bool keepsWork) {
    if (id.empty()) {
        return;
    }
    for (const auto& [deviceId, link] : reads.links) {
        if (link->proven()) {
            envelopes.send(LiveWire::RoomLeave{.roomId = id, .keepsWork = keepsWork}, *link);
        }
    }
    const std::string suffix = ":" + id;
    std::erase_if(invited, [&](const std::string& key) { return key.ends_with(suffix); });
    members.erase(id);
    publishRoomPeers();
}

void Rooms::receiveJoin(const LiveWire::RoomJoin& join, Link& link) {
    members[join.roomId].insert(link.peer.deviceId);
    publishRoomPeers();
    if (join.roomId == id) {
        calls.replaceCanvas(outputs.canvas.reclaiming(link.peer.deviceId));
    }
}

void Rooms::receiveLeave(const LiveWire::RoomLeave& leave, Link& link) {
    if (const auto found = members.find(leave.roomId); found != members.end()) {
        found->second.erase(link.peer.deviceId);
    }
    publishRoomPeers();
    if (leave.roomId == id) {
        calls.replaceCanvas(leave.keepsWork ? outputs.canvas.handingOver(link.peer.deviceId)
                                            : outputs.canvas.forgetting(link.peer.deviceId));
    }
}

void Rooms::receiveClosed(const LiveWire::RoomClosed& closed, Link& link) {
    if (const auto found = members.find(closed.roomId); found != members.end()) {
        found->second.erase(link.peer.deviceId);
    }
    publishRoomPeers();
    log("the drawing in room " + LiveRules::shortId(closed.roomId) + " ended");
}

void Rooms::receiveCommitted(const LiveWire::RoomCommitted& committed, Link& link) {
    if (committed.roomId.empty() || committed.roomId != id) {
        return;
    }
    outputs.commitsOut.send(
        RoomCommit{.by = link.identity(),
                   .markIds = {committed.markIds.begin(), committed.markIds.end()},
                   .commentIds = {committed.commentIds.begin(), committed.commentIds.end()}});
    log(LiveRules::shortId(link.peer.deviceId) + " posted " + std::to_string(committed.markIds.size()) +
        " marks");
}

void Rooms::receiveIdeaRoll(const LiveWire::IdeaRoll& roll, Link& link) {
    const auto inRoom = members.find(id);
    if (inRoom == members.end() || !inRoom->second.contains(link.peer.deviceId)) {
        log("idea roll dropped (sender not in room)");
        return;
    }
    outputs.incomingIdeaRollsOut.send(IncomingIdeaRoll{.audience = roll.audience, .index = roll.index});
}

void Rooms::receiveComment(const LiveWire::LiveComment& comment, const LiveWire::Envelope& envelope,
                           Link& link) {
    const std::set<std::string>* inRoom = activeMembers();
    const char* reason = nullptr;
    if (id.empty() || envelope.roomId != id) {
        reason = "wrong room";
    } else if (!inRoom || !inRoom->contains(link.peer.deviceId)) {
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
        .roomId = id,
        .noteId = reads.viewingNoteId,
        .commentId = comment.commentId,
        .body = comment.body,
        .clientTimestampMillis = static_cast<int64_t>(std::min(comment.clientTimestampMillis, latest)),
    });
}

void Rooms::sendComment(const std::string& commentId, const std::string& body, int64_t clientTimestampMillis,
                        const std::optional<std::set<std::string>>& toDevices) {
    const std::set<std::string>* inRoom = activeMembers();
    if (!reads.current || !inRoom || inRoom->empty()) {
        return;
    }
    for (const auto& [deviceId, link] : reads.links) {
        if (!link->proven() || !link->supportsComments || !inRoom->contains(deviceId) ||
            (toDevices && !toDevices->contains(deviceId))) {
            continue;
        }
        envelopes.send(LiveWire::LiveComment{.commentId = commentId,
                                             .body = body,
                                             .clientTimestampMillis = static_cast<uint64_t>(
                                                 std::max<int64_t>(0, clientTimestampMillis))},
                       *link);
    }
}

void Rooms::sendIdeaRoll(const std::string& audience, int64_t index) {
    // An index the message cannot carry would name another idea once truncated.
    const std::set<std::string>* inRoom = activeMembers();
    if (!reads.current || !inRoom || inRoom->empty() || index < 0 ||
        index > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    for (const auto& [deviceId, link] : reads.links) {
        if (link->proven() && link->supportsIdeaRolls && inRoom->contains(deviceId)) {
            envelopes.send(LiveWire::IdeaRoll{.audience = audience, .index = static_cast<uint32_t>(index)},
                           *link);
        }
    }
}

void Rooms::commit(const std::set<std::string>& markIds, const std::set<std::string>& commentIds) {
    if (!reads.current || id.empty() || (markIds.empty() && commentIds.empty())) {
        return;
    }
    const std::set<std::string>* inRoom = activeMembers();
    for (const auto& [deviceId, link] : reads.links) {
        if (!link->proven() || !inRoom || !inRoom->contains(deviceId)) {
            continue;
        }
        // A set walks its ids in ascending order already.
        envelopes.send(LiveWire::RoomCommitted{.roomId = id,
                                               .markIds = {markIds.begin(), markIds.end()},
                                               .commentIds = {commentIds.begin(), commentIds.end()}},
                       *link);
    }
}

void Rooms::forget(const std::string& deviceId) {
    for (auto& [room, inRoom] : members) {
        inRoom.erase(deviceId);
    }
    publishRoomPeers();
}

void Rooms::clear() {
    id.clear();
    invited.clear();
    members.clear();
    outputs.roomPeersOut.send({});
    publishCommentPeers();
}

void Rooms::publishRoomPeers() {
    const std::set<std::string>* inRoom = activeMembers();
    outputs.roomPeersOut.send(inRoom ? *inRoom : std::set<std::string>{});
    publishPeers();
}

void Rooms::publishCommentPeers() {
    std::vector<LivePeer> peers;
    for (const Link* link : provenIn()) {
        peers.push_back(LivePeer{.userId = link->peer.userId,
                                 .supportsComments = link->supportsComments,
                                 .deviceId = link->peer.deviceId});
    }
    if (peers != outputs.commentPeers) {
        outputs.commentPeers = std::move(peers);
        outputs.commentPeersOut.send(outputs.commentPeers);
    }
}

void Rooms::publishPeers() {
    publishCommentPeers();
    std::vector<PeerIdentity> peers;
    for (const Link* link : provenIn()) {
        peers.push_back(link->identity());
    }
    if (peers != outputs.peers) {
        outputs.peers = std::move(peers);
        outputs.peersOut.send(outputs.peers);
    }
}

} // namespace orvi::liveLinks
