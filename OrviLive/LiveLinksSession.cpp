// Ending a session and withdrawing the invitation that waits for an answer.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"

#include <algorithm>

namespace orvi {

namespace {

// Detached work: it holds its own references and never touches the engine; failures are dropped.
Task<void> postGoodbye(std::shared_ptr<LiveSignaling> signaling, std::string sessionId,
                       std::string deviceId) {
    co_await signaling->postSignal(std::move(sessionId), std::move(deviceId), SignalType::bye, "bye");
}

Task<void> cancelInvite(std::shared_ptr<LiveInviteSignaling> invites, std::string inviteId) {
    co_await invites->cancelInvite(std::move(inviteId));
}

} // namespace

void LiveLinks::withdrawOutstandingInvite() {
    if (!invitations.outstanding) {
        return;
    }
    const OutstandingInvite taken = *std::exchange(invitations.outstanding, std::nullopt);
    log("withdrawing the invitation for a note this device has left");
    if (invites) {
        runtime->start(cancelInvite(invites, taken.inviteId));
    }
}

void LiveLinks::endSession() {
    if (const auto connectedAt = outputs.diagnostics.connectedAtMillis;
        connectedAt && *connectedAt != outputs.connectedAtReported) {
        outputs.connectedAtReported = *connectedAt;
        report({UsageEvent::ConnectedFor{std::max<int64_t>(runtime->now() - *connectedAt, 0) / 1000}});
    }
    withdrawOutstandingInvite();
    if (current) {
        for (const auto& [deviceId, link] : links) {
            runtime->start(postGoodbye(signaling, current->session.sessionId, deviceId));
        }
    }
    for (auto* owned : {&job, &ensureJob, &retryJob, &lingerJob, &slowLookJob}) {
        if (*owned) {
            std::exchange(*owned, nullptr)->cancel();
        }
    }
    for (const auto& task : std::exchange(windowTasks, {})) {
        task->cancel();
    }
    leftAtMillis = 0;
    sessionNoteId.clear();
    startingNoteId.reset();
    switchingWindowId.clear();
    rooms.clear();
    invitations.drawingSinceMillis = 0;
    for (const auto& [deviceId, link] : links) {
        link->close();
    }
    SessionCanvas remaining = outputs.canvas;
    for (const auto& [deviceId, link] : links) {
        remaining = remaining.forgetting(deviceId);
    }
    replaceCanvas(std::move(remaining));
    links.clear();
    offered.clear();
    rebuilds.clear();
    signallingGone = false;
    current.reset();
    window.reset();
    outputs.diagnostics.state = ConnectionState::idle;
    outputs.diagnostics.sessionId.reset();
    outputs.diagnostics.peers = 0;
    outputs.diagnostics.provenPeers.clear();
    outputs.diagnostics.selectedPath.reset();
    outputs.diagnostics.connectedAtMillis.reset();
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

} // namespace orvi
