#include "Orvi/App/AppPushWork.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Live/LiveInviteCenter.h"
#include "Orvi/Live/LiveStack.h"
#include "Orvi/Live/LocalInviteAlerts.h"
#include "Orvi/Notes/NotePushRefresh.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/PushRegistration.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "OrviLive/LiveRules.h"

namespace orvi {

bool AppPushWork::drawing() const {
    return container_.liveInviteCenter()->drawing();
}

void AppPushWork::end() {
    tasks_.end();
}

QCoro::Task<void> AppPushWork::nudge(std::string sessionId, std::string fromDeviceId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    LiveStack::access(container_.liveStack())
        .post([sessionId = std::move(sessionId), fromDeviceId = std::move(fromDeviceId)](LiveLinks& links) {
            links.nudged(sessionId, fromDeviceId);
        });
}

void AppPushWork::receiveInvite(const PendingLiveInvite& invite, bool shownBySystem) {
    const auto held = tasks_.hold();
    if (!held) {
        return;
    }
    container_.liveInviteCenter()->receive(invite, shownBySystem, LiveRules::nowMillis());
    // Home and an open conversation show who draws live from the lists: read them now, not at the
    // next push of a note.
    tasks_.start(refreshLiveDrawing(EntityID<ConversationKind>(invite.conversationId)));
}

QCoro::Task<void> AppPushWork::refreshLiveDrawing(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    std::shared_ptr<NoteRepository> notes = container_.notes();
    if (const std::optional<std::string> conversation = canonicalUUIDString(conversationId);
        notes && conversation) {
        EntityID<ConversationKind> refreshed(*conversation);
        (void)co_await notes->refreshNotes(std::move(refreshed));
    }
    co_await refreshConversations();
}

void AppPushWork::cancelInvite(const EntityID<LiveInviteKind>& inviteId) {
    const auto held = tasks_.hold();
    if (!held) {
        return;
    }
    container_.liveInviteCenter()->forget(inviteId);
    // The sender took it back: the desktop may show its push even where this device never raised
    // an alert of its own.
    container_.localInviteAlerts()->withdraw(inviteId);
}

void AppPushWork::dismissInvite(const EntityID<LiveInviteKind>& inviteId) {
    const auto held = tasks_.hold();
    if (!held) {
        return;
    }
    container_.liveInviteCenter()->forget(inviteId);
}

void AppPushWork::answerAvailable(const EntityID<LiveInviteKind>& inviteId) {
    const auto held = tasks_.hold();
    if (!held) {
        return;
    }
    container_.liveInviteCenter()->answerAvailable(inviteId);
}

QCoro::Task<void> AppPushWork::refreshConversations() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    if (std::shared_ptr<ConversationRepository> conversations = container_.conversationList()) {
        (void)co_await conversations->refresh();
    }
}

QCoro::Task<void> AppPushWork::noteChanged(PushEvent::NoteChange change,
                                           EntityID<ConversationKind> conversationId,
                                           EntityID<NoteKind> noteId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    const std::optional<std::string> conversation = canonicalUUIDString(conversationId);
    const std::optional<std::string> note = canonicalUUIDString(noteId);
    if (std::shared_ptr<NoteRepository> notes = container_.notes()) {
        co_await refreshAfterNotePush(*notes, container_.conversationList().get(), change,
                                      std::move(conversationId), std::move(noteId));
    } else {
        co_await refreshConversations();
    }
    if (const std::shared_ptr<WidgetProjector>& widgets = container_.widgets();
        widgets && conversation && note && change != PushEvent::NoteChange::deleted) {
        widgets->record({.noteId = *note, .isNewNote = change == PushEvent::NoteChange::created},
                        *conversation);
    }
}

QCoro::Task<void> AppPushWork::refreshRelationships() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    if (std::shared_ptr<Contacts> contacts = container_.contacts()) {
        (void)co_await contacts->social().refreshRelationships();
    }
}

QCoro::Task<void> AppPushWork::accessRevoked(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    std::shared_ptr<ConversationRepository> conversations = container_.conversationList();
    if (conversations && canonicalUUIDString(conversationId)) {
        co_await conversations->markInaccessible(std::move(conversationId));
    }
    co_await refreshConversations();
}

QCoro::Task<void> AppPushWork::refreshProfile(EntityID<UserKind> userId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    if (canonicalUUIDString(userId) && container_.profiles()) {
        (void)co_await container_.profiles()->peerProfile(std::move(userId));
    }
    co_await refreshConversations();
}

QCoro::Task<void> AppPushWork::refreshComments(EntityID<ConversationKind> conversationId,
                                               EntityID<NoteKind> noteId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    std::shared_ptr<NoteCommentStore> comments = container_.comments();
    if (comments && canonicalUUIDString(conversationId) && canonicalUUIDString(noteId)) {
        (void)co_await comments->refreshThread(std::move(conversationId), std::move(noteId));
    }
    co_await refreshConversations();
}

bool AppPushWork::isMuted(const EntityID<ConversationKind>& conversationId) const {
    const std::vector<std::string> muted =
        container_.preferences().stringList(PushRegistration::mutedKey, {});
    return std::ranges::find(muted, conversationId) != muted.end();
}

} // namespace orvi
