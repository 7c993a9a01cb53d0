#pragma once

#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"

#include <memory>
#include <set>
#include <string>

// Puts an engine into the states its session and link steps reach, for the tests of what follows
// from them.
struct orvi::LiveLinksTesting {
    static LiveLinks::Link& addLink(LiveLinks& engine, LiveMember peer,
                                    std::shared_ptr<PeerTransport> transport, bool proven,
                                    uint32_t protocolVersion) {
        auto link =
            std::make_shared<LiveLinks::Link>(std::move(peer), std::move(transport), engine.runtime->now());
        link->authenticated = proven;
        if (proven) {
            link->gate.markAuthenticated();
        }
        link->protocolVersion = protocolVersion;
        link->supportsComments = true;
        link->supportsIdeaRolls = true;
        auto& stored = engine.links[link->peer.deviceId];
        stored = std::move(link);
        return *stored;
    }
    // Follows what the transport of the link to `deviceId` reports, as a link the engine made does.
    static void followSignals(LiveLinks& engine, const std::string& deviceId) {
        const std::shared_ptr<LiveLinks::Link> link = engine.links.at(deviceId);
        link->tasks.push_back(engine.runtime->start(engine.followSignals(link->transport->signals(), link)));
    }
    // The link to `deviceId` proven in the given version, as its handshake leaves it.
    static void prove(LiveLinks& engine, const std::string& deviceId, uint32_t protocolVersion) {
        LiveLinks::Link& link = *engine.links.at(deviceId);
        link.authenticated = true;
        link.gate.markAuthenticated();
        link.protocolVersion = protocolVersion;
    }
    // A current session on `noteId` with its room, the note on screen.
    static void openSession(LiveLinks& engine, LiveSession session, const std::string& roomId) {
        engine.sessionNoteId = session.noteId.value_or("");
        engine.viewingNoteId = engine.sessionNoteId;
        engine.rooms.id = roomId;
        engine.current = LiveLinks::Current{.session = std::move(session), .conversationId = "conversation"};
    }
    static void setViewingNote(LiveLinks& engine, std::string noteId) {
        engine.viewingNoteId = std::move(noteId);
    }
    static void setRoomMembers(LiveLinks& engine, const std::string& roomId, std::set<std::string> members) {
        engine.rooms.members[roomId] = std::move(members);
    }
    static void setOutstandingInvite(LiveLinks& engine, LiveLinks::OutstandingInvite invite) {
        engine.invitations.outstanding = std::move(invite);
    }
    static void setConnectedAt(LiveLinks& engine, int64_t millis) {
        engine.outputs.diagnostics.connectedAtMillis = millis;
    }
    static void setCanvas(LiveLinks& engine, SessionCanvas canvas) {
        engine.outputs.canvas = std::move(canvas);
    }
    // The engine as its steps would leave its diagnostics, told to whoever follows them.
    static void showDiagnostics(LiveLinks& engine, LiveDiagnostics diagnostics) {
        engine.outputs.diagnostics = std::move(diagnostics);
        engine.outputs.sendDiagnostics();
    }
    static void setGoodbye(LiveLinks& engine, const std::string& sessionId, const std::string& deviceId,
                           int64_t at) {
        engine.goodbyes.bySession[sessionId][deviceId] = at;
    }
    static uint64_t sequence(const LiveLinks& engine) { return engine.envelopes.sequence; }
    static int64_t drawingSince(const LiveLinks& engine) { return engine.invitations.drawingSinceMillis; }
    static const std::set<std::string>& roomInvites(const LiveLinks& engine) { return engine.rooms.invited; }
    static std::shared_ptr<LiveLinks::Link> link(const LiveLinks& engine, const std::string& deviceId) {
        const auto found = engine.links.find(deviceId);
        return found == engine.links.end() ? nullptr : found->second;
    }
    static size_t linkCount(const LiveLinks& engine) { return engine.links.size(); }
    static std::optional<LiveSession> currentSession(const LiveLinks& engine) {
        if (!engine.current) {
            return std::nullopt;
        }
        return engine.current->session;
    }
};
