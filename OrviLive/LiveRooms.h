#pragma once

#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveOutputs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// The room of the served note over the links: the invitations to it, who is in which room, what
// goes to and comes from the peers in it, and which peers the host is told draw along. Touched only
// by the engine's operations.
class Rooms {
  public:
    // What the rooms read of the engine's session, held by the engine.
    struct Reads {
        const Links& links;
        const std::optional<Current>& current;
        const std::string& sessionNoteId; // the note the session serves
        const std::string& viewingNoteId; // the note on screen
    };
    // What the rooms ask of the engine.
    struct Calls {
        std::function<void(SessionCanvas)> replaceCanvas;
    };

    Rooms(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs);

    // The room this device is in; none outside one.
    std::optional<std::string> activeId() const;
    // The members of that room; none outside one.
    const std::set<std::string>* activeMembers() const;
    // The proven links whose peers are in the room, ordered by device id.
    std::vector<const Link*> provenIn() const;

    // Invites the link's peer once a session, on the note the session serves.
    void invite(Link& link);
    void receiveInvite(const std::string& inviteRoomId, Link& link);
    void leave(bool keepsWork);
    void receiveJoin(const LiveWire::RoomJoin& join, Link& link);
    void receiveLeave(const LiveWire::RoomLeave& leave, Link& link);
    void receiveClosed(const LiveWire::RoomClosed& closed, Link& link);
    void receiveCommitted(const LiveWire::RoomCommitted& committed, Link& link);
    void receiveIdeaRoll(const LiveWire::IdeaRoll& roll, Link& link);
    void receiveComment(const LiveWire::LiveComment& comment, const LiveWire::Envelope& envelope, Link& link);

    // Sending to the proven peers in the room.
    void sendComment(const std::string& commentId, const std::string& body, int64_t clientTimestampMillis,
                     const std::optional<std::set<std::string>>& toDevices);
    void sendIdeaRoll(const std::string& audience, int64_t index);
    void commit(const std::set<std::string>& markIds, const std::set<std::string>& commentIds);

    // The device left every room.
    void forget(const std::string& deviceId);
    // The session ended: no room, no invitations, nobody in any.
    void clear();

    void publishRoomPeers();
    void publishCommentPeers();
    void publishPeers();

    std::string id; // the room of the session's note; empty outside one
    // Invitations sent, as session id, device id and room id joined by ':'.
    std::set<std::string> invited;
    std::map<std::string, std::set<std::string>> members; // room id, device ids

  private:
    void log(const std::string& line) { outputs.log(line); }

    Reads reads;
    Calls calls;
    Envelopes& envelopes;
    Outputs& outputs;
};

} // namespace orvi::liveLinks
