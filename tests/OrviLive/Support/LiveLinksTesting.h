#pragma once

#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"

#include <memory>
#include <set>
#include <string>

namespace orvi {

// Puts an engine into the states its session and link steps reach, for the tests of what follows
// from them.
struct LiveLinksTesting {
    static LiveLinks::Link& addLink(LiveLinks& engine, LiveMember peer,
                                    std::shared_ptr<PeerTransport> transport, bool proven,
                                    uint32_t protocolVersion) {
        auto link = std::make_shared<LiveLinks::Link>(std::move(peer), std::move(transport),
                                                      engine.setup().runtime->now());
        link->authenticated = proven;
        if (proven) {
            link->gate.markAuthenticated();
        }
        link->protocolVersion = protocolVersion;
        link->supportsComments = true;
        link->supportsIdeaRolls = true;
        auto& stored = engine.links().byDevice[link->peer.deviceId];
        stored = std::move(link);
        return *stored;
    }
    // Follows what the transport of the link to `deviceId` reports, as a link the engine made does.
    static void followSignals(LiveLinks& engine, const std::string& deviceId) {
        liveLinks::PeerLinks& links = engine.links();
        const std::shared_ptr<LiveLinks::Link> link = links.byDevice.at(deviceId);
        link->tasks.push_back(
            engine.setup().runtime->start(links.followSignals(link->transport->signals(), link)));
    }
    // The link to `deviceId` proven in the given version, as its handshake leaves it.
    static void prove(LiveLinks& engine, const std::string& deviceId, uint32_t protocolVersion) {
        LiveLinks::Link& link = *engine.links().byDevice.at(deviceId);
        link.authenticated = true;
        link.gate.markAuthenticated();
        link.protocolVersion = protocolVersion;
    }
    // A current session on `noteId` with its room, the note on screen.
    static void openSession(LiveLinks& engine, LiveSession session, const std::string& roomId) {
        liveLinks::Sessions& sessions = engine.sessions();
        sessions.sessionNoteId = session.noteId.value_or("");
        engine.note().viewingNoteId = sessions.sessionNoteId;
        engine.rooms().id = roomId;
        sessions.current =
            LiveLinks::Current{.session = std::move(session), .conversationId = "conversation"};
    }
    static void setViewingNote(LiveLinks& engine, std::string noteId) {
        engine.note().viewingNoteId = std::move(noteId);
    }
    static void setRoomMembers(LiveLinks& engine, const std::string& roomId, std::set<std::string> members) {
        engine.rooms().members[roomId] = std::move(members);
    }
    static void setOutstandingInvite(LiveLinks& engine, LiveLinks::OutstandingInvite invite) {
        engine.invitations().outstanding = std::move(invite);
    }
    static void setConnectedAt(LiveLinks& engine, int64_t millis) {
        engine.outputs().diagnostics.connectedAtMillis = millis;
    }
    static void setCanvas(LiveLinks& engine, SessionCanvas canvas) {
        engine.outputs().canvas = std::move(canvas);
    }
    // The engine as its steps would leave its diagnostics, told to whoever follows them.
    static void showDiagnostics(LiveLinks& engine, LiveDiagnostics diagnostics) {
        engine.outputs().diagnostics = std::move(diagnostics);
        engine.outputs().sendDiagnostics();
    }
    static void setGoodbye(LiveLinks& engine, const std::string& sessionId, const std::string& deviceId,
                           int64_t at) {
        engine.incoming().goodbyes.bySession[sessionId][deviceId] = at;
    }
    static uint64_t sequence(LiveLinks& engine) { return engine.envelopes().sequence; }
    static int64_t drawingSince(LiveLinks& engine) { return engine.invitations().drawingSinceMillis; }
    static const std::set<std::string>& roomInvites(LiveLinks& engine) { return engine.rooms().invited; }
    static std::shared_ptr<LiveLinks::Link> link(LiveLinks& engine, const std::string& deviceId) {
        const liveLinks::Links& links = engine.links().byDevice;
        const auto found = links.find(deviceId);
        return found == links.end() ? nullptr : found->second;
    }
    static size_t linkCount(LiveLinks& engine) { return engine.links().byDevice.size(); }
    static std::optional<LiveSession> currentSession(LiveLinks& engine) {
        const std::optional<LiveLinks::Current>& current = engine.sessions().current;
        if (!current) {
            return std::nullopt;
        }
        return current->session;
    }
};

} // namespace orvi
