#include "Orvi/Services/PushRouter.h"

#include "Orvi/Services/PushLog.h"

namespace orvi {

const PushPresentation PushRouter::shown =
    PushPresentationOption::banner | PushPresentationOption::list | PushPresentationOption::sound;

PushRouter::PushRouter(std::shared_ptr<PushWork> work, std::function<bool()> enrolled)
    : work_(std::move(work)), enrolled_(std::move(enrolled)) {}

QCoro::Task<bool> PushRouter::handle(PushEvent event, bool shownBySystem) {
    if (!enrolled_()) {
        co_return false;
    }
    std::string key = event.dedupKey();
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) {
        co_return false;
    }
    // Remembered before the work, so a refresh that fails is not repeated by the same push.
    seen_.push_back(std::move(key));
    while (seen_.size() > rememberedKeys) {
        seen_.pop_front();
    }
    co_await run(event, shownBySystem);
    co_return true;
}

QCoro::Task<void> PushRouter::run(const PushEvent& event, bool shownBySystem) {
    std::shared_ptr<PushWork> work = work_;
    if (const auto* note = event.as<PushEvent::Note>()) {
        EntityID<ConversationKind> conversation = note->conversationId;
        EntityID<NoteKind> noteId = note->noteId;
        co_await work->noteChanged(note->change, std::move(conversation), std::move(noteId));
    } else if (const auto* nudge = event.as<PushEvent::SignalNudge>()) {
        std::string session = nudge->sessionId;
        std::string device = nudge->fromDeviceId;
        co_await work->nudge(std::move(session), std::move(device));
    } else if (const auto* invite = event.as<PushEvent::LiveInvite>()) {
        work->receiveInvite(invite->invite, shownBySystem);
    } else if (const auto* cancel = event.as<PushEvent::LiveInviteCancel>()) {
        work->cancelInvite(cancel->inviteId);
    } else if (const auto* answer = event.as<PushEvent::LiveAnswer>()) {
        work->answerAvailable(answer->inviteId);
    } else if (event.as<PushEvent::InvitationAccepted>() || event.as<PushEvent::PartnerProposed>() ||
               event.as<PushEvent::PartnerAccepted>() || event.as<PushEvent::RelationshipRemoved>()) {
        co_await work->refreshRelationships();
        co_await work->refreshConversations();
    } else if (const auto* revoked = event.as<PushEvent::GroupAccessRevoked>()) {
        EntityID<ConversationKind> conversation = revoked->conversationId;
        co_await work->accessRevoked(std::move(conversation));
    } else if (const auto* profile = event.as<PushEvent::ProfileChanged>()) {
        EntityID<UserKind> user = profile->userId;
        co_await work->refreshProfile(std::move(user));
    } else if (const auto* comment = event.as<PushEvent::Comment>()) {
        EntityID<ConversationKind> conversation = comment->conversationId;
        EntityID<NoteKind> noteId = comment->noteId;
        co_await work->refreshComments(std::move(conversation), std::move(noteId));
    } else {
        // Live notes starting and ending, group changes and reply reminders.
        co_await work->refreshConversations();
    }
}

PushPresentation PushRouter::inFront(const PushEvent& event, bool drawing) const {
    if (event.as<PushEvent::LiveInvite>()) {
        return drawing ? PushPresentation() : shown;
    }
    if (const auto* group = event.as<PushEvent::GroupChanged>()) {
        return work_->isMuted(group->conversationId) ? PushPresentation() : shown;
    }
    if (const auto* reminder = event.as<PushEvent::ReplyReminder>()) {
        return work_->isMuted(reminder->conversationId) ? PushPresentation() : shown;
    }
    if (event.as<PushEvent::InvitationAccepted>() || event.as<PushEvent::PartnerProposed>() ||
        event.as<PushEvent::PartnerAccepted>() || event.as<PushEvent::GroupAccessRevoked>()) {
        return shown;
    }
    return {};
}

QCoro::Task<PushPresentation> PushRouter::presentation(QJsonObject userInfo) {
    std::optional<PushEvent> event = PushEvent::from(userInfo);
    if (!event) {
        co_return PushPresentation();
    }
    const bool drawing = work_->drawing();
    PushEvent handled = *event;
    const bool fresh = co_await handle(std::move(handled), !drawing);
    const std::string name(event->caseName());
    qCDebug(pushLog, "Push in front: %s, fresh %s", name.c_str(), fresh ? "true" : "false");
    co_return fresh ? inFront(*event, drawing) : PushPresentation();
}

std::optional<Route> PushRouter::tapRoute(const QJsonObject& userInfo) {
    if (!enrolled_()) {
        return std::nullopt;
    }
    const std::optional<PushEvent> event = PushEvent::from(userInfo);
    if (!event) {
        return std::nullopt;
    }
    if (const auto* invite = event->as<PushEvent::LiveInvite>()) {
        work_->dismissInvite(EntityID<LiveInviteKind>(invite->invite.inviteId));
    }
    return event->destination();
}

} // namespace orvi
