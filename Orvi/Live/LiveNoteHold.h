#pragma once

#include "Orvi/Canvas/Ports/FreshNoteHold.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Live/LiveNoteService.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// Gives the canvas of a new note a live note on the server while it is still a draft: once a paper
// colour has stayed chosen for `settle`, it creates a live note on that paper, renews its hold every
// `renew`, tells `onLive` and releases the hold when the canvas ends. Another paper releases the
// old note and starts again. Main thread.
class LiveNoteHold : public FreshNoteHold {
  public:
    // A wait on the monotonic clock, shorter when the token is cancelled.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    struct Timing {
        std::chrono::milliseconds settle{800};
        std::chrono::milliseconds renew{30000};
    };

    static std::shared_ptr<LiveNoteHold> make(std::shared_ptr<LiveNoteHolding> service,
                                              EntityID<ConversationKind> conversation, Sleep sleep,
                                              Timing timing);
    // With the app's settle of 0.8 s and renewal every 30 s.
    static std::shared_ptr<LiveNoteHold> make(std::shared_ptr<LiveNoteHolding> service,
                                              EntityID<ConversationKind> conversation, Sleep sleep) {
        return make(std::move(service), std::move(conversation), std::move(sleep), Timing());
    }

    void follow(const CanvasBackground& background) override;
    void end(bool posting) override;
    std::optional<EntityID<NoteKind>> note() const override;

    std::optional<Note> heldNote() const override { return note_; }
    void setOnLive(std::function<void(const Note&)> onLive) override { onLive_ = std::move(onLive); }

  private:
    struct Start {
        CancellationToken cancellation;
    };

    LiveNoteHold(std::shared_ptr<LiveNoteHolding> service, EntityID<ConversationKind> conversation,
                 Sleep sleep, Timing timing)
        : service_(std::move(service)), conversation_(std::move(conversation)), sleep_(std::move(sleep)),
          timing_(timing) {}

    // Each ends with its own token or with this.
    QCoro::Task<void> starting(uint32_t paper, std::shared_ptr<Start> start);
    QCoro::Task<void> holding(EntityID<NoteKind> noteId, CancellationToken cancellation);
    void hold(const Note& note);
    void releaseHeld(bool posting);

    const std::shared_ptr<LiveNoteHolding> service_;
    const EntityID<ConversationKind> conversation_;
    const Sleep sleep_;
    const Timing timing_;
    std::optional<Note> note_;
    std::function<void(const Note&)> onLive_;
    std::optional<uint32_t> paper_;
    std::shared_ptr<Start> start_;
    std::optional<CancellationToken> holding_;
    bool done_ = false;
    TaskScope tasks_;
};

} // namespace orvi
