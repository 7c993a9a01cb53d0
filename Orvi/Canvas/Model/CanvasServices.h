#pragma once

#include "Orvi/Canvas/Ports/CanvasDrafts.h"
#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Canvas/Ports/CommentStore.h"
#include "Orvi/Canvas/Ports/FreshNoteHold.h"
#include "Orvi/Canvas/Ports/LiveCanvasSession.h"
#include "Orvi/Canvas/Ports/NewNotePoster.h"
#include "Orvi/Canvas/Ports/NoteContributing.h"
#include "Orvi/Canvas/Ports/PhotoStoring.h"
#include "Orvi/Concurrency/BoundedStream.h"
#include "Orvi/Domain/Conversation.h"
#include "Orvi/Store/Preferences.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The services a canvas works with; any may be missing.
struct CanvasServices {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, CancellationToken)>;

    std::shared_ptr<CanvasDrafts> drafts;
    std::shared_ptr<NewNotePoster> poster;
    std::shared_ptr<NoteContributing> contributions;
    // Where "closing_assistance" is read; without it loop closing stays on.
    std::optional<Preferences> preferences;
    // Sleeps on the steady clock, or less once the token is cancelled, for the canvas's delayed work
    // (the hold-to-erase repeat, a comment bubble's time); without it, a Qt timer.
    Sleep sleep;
    // The lowest revision format a conversation accepts, none when unknown; only the fill's
    // diagnostic line reads it.
    std::function<QCoro::Task<std::optional<int64_t>>(std::string)> revisionFloor;
    std::shared_ptr<CanvasPictures> pictureStore;
    // Photo backgrounds; only new notes of a conversation or a person have them.
    std::shared_ptr<PhotoStoring> photos;
    std::shared_ptr<LiveCanvasSession> live;
    std::shared_ptr<CommentStore> comments;
    // The hold on a live note made for a new note of a conversation; ignored for other targets.
    std::shared_ptr<FreshNoteHold> freshNote;
    // The user's conversation list, as cached and then after each change; where there is one, the
    // canvas learns from it that its conversation closed to the user.
    std::function<BoundedStream<std::vector<Conversation>>()> conversationLists;
    // The wall clock in milliseconds since 1970, for the live batches; without it, the system's.
    std::function<int64_t()> now;
};

} // namespace orvi
