#include "Orvi/Live/LiveNoteHold.h"

#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi {

namespace {

bool canonical(const Note& note) {
    return canonicalUUIDString(note.noteId.rawValue).has_value();
}

bool notFound(const NoteFailure& failure) {
    const auto* error = std::get_if<DomainError>(&failure);
    const auto* service = error ? std::get_if<DomainError::Service>(&error->value) : nullptr;
    return service && service->status == 404;
}

} // namespace

std::shared_ptr<LiveNoteHold> LiveNoteHold::make(std::shared_ptr<LiveNoteHolding> service,
                                                 EntityID<ConversationKind> conversation, Sleep sleep,
                                                 Timing timing) {
    return std::shared_ptr<LiveNoteHold>(
        new LiveNoteHold(std::move(service), std::move(conversation), std::move(sleep), timing));
}

std::optional<EntityID<NoteKind>> LiveNoteHold::note() const {
    if (!note_) {
        return std::nullopt;
    }
    return note_->noteId;
}

void LiveNoteHold::follow(const CanvasBackground& background) {
    const auto colour = background.colour();
    if (done_ || !colour) {
        return;
    }
    if (paper_ == colour && (note_ || start_)) {
        return;
    }
    paper_ = colour;
    if (note_) {
        if (holding_) {
            holding_->cancel();
            holding_.reset();
        }
        releaseHeld(false);
        note_.reset();
    }
    if (start_) {
        start_->cancellation.cancel();
    }
    start_ = std::make_shared<Start>();
    tasks_.start(starting(*colour, start_));
}

void LiveNoteHold::end(bool posting) {
    done_ = true;
    if (start_) {
        start_->cancellation.cancel();
    }
    if (holding_) {
        holding_->cancel();
    }
    releaseHeld(posting);
}

void LiveNoteHold::releaseHeld(bool posting) {
    if (note_ && canonical(*note_)) {
        service_->release(note_->noteId, posting);
    }
}

QCoro::Task<void> LiveNoteHold::starting(uint32_t paper, std::shared_ptr<Start> start) {
    const auto going =
        tasks_.token().onCancel([cancellation = start->cancellation] { cancellation.cancel(); });
    CancellationToken cancellation = start->cancellation;
    co_await sleep_(timing_.settle, std::move(cancellation));
    if (start->cancellation.isCancelled()) {
        co_return;
    }
    auto conversation = conversation_;
    cancellation = start->cancellation;
    // Another paper, the end and this hold's going cancel the start, whose note the service then
    // releases itself.
    auto created = co_await service_->start(std::move(conversation), paper, std::move(cancellation));
    if (created && canonical(*created)) {
        if (start_ == start) {
            start_.reset();
        }
        hold(*created);
    }
    // Otherwise the finished start stays recorded, so the same paper does not try again.
}

void LiveNoteHold::hold(const Note& note) {
    note_ = note;
    if (holding_) {
        holding_->cancel();
    }
    holding_ = CancellationToken();
    tasks_.start(holding(note.noteId, *holding_));
    if (onLive_) {
        onLive_(note);
    }
}

QCoro::Task<void> LiveNoteHold::holding(EntityID<NoteKind> noteId, CancellationToken cancellation) {
    const auto going = tasks_.token().onCancel([cancellation] { cancellation.cancel(); });
    while (!cancellation.isCancelled()) {
        CancellationToken wait = cancellation;
        co_await sleep_(timing_.renew, std::move(wait));
        if (cancellation.isCancelled()) {
            co_return;
        }
        EntityID<NoteKind> renewed = noteId;
        auto answer = co_await service_->renew(std::move(renewed));
        if (!answer && notFound(answer.error())) {
            note_.reset();
            co_return;
        }
    }
}

} // namespace orvi
