#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Outbox/OutboxNotes.h"
#include "Orvi/Outbox/RevisionPublishing.h"
#include "tests/OrviCore/Drawing/DraftFixtures.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

inline const std::string noteA = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline const std::string noteB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Notes held in memory that publish as a backend would: each batch becomes the next revision of its
// note when based on the current one, else 409 "STALE_BASE". Failures can be scripted ahead.
class MemoryNotes : public OutboxNotes, public RevisionPublishing {
  public:
    struct Held {
        Note note;
        std::vector<Mark> marks;
    };

    Held& add(const EntityID<NoteKind>& noteId, int64_t sequence = 0, std::vector<Mark> marks = {}) {
        Held held{Note{.noteId = EntityID<NoteKind>(noteId),
                       .conversationId = EntityID<ConversationKind>("c-" + noteId.rawValue),
                       .currentSequence = sequence},
                  marks};
        return notes.emplace(noteId, std::move(held)).first->second;
    }

    QCoro::Task<NoteResult<NoteContent>> currentContent(EntityID<NoteKind> noteId) override {
        ++contentReads;
        if (!contentFailures.empty()) {
            auto failure = contentFailures.front();
            contentFailures.pop_front();
            co_return std::unexpected(failure);
        }
        const auto found = notes.find(noteId);
        if (found == notes.end()) {
            co_return std::unexpected(NoteFailure(DomainError::service(404, "NOT_FOUND")));
        }
        co_return NoteContent{
            found->second.note, Drawing{CanvasBackground::blank(), found->second.marks}, {}};
    }

    QCoro::Task<std::expected<Revision, PublishFailure>> publishRevision(RevisionBatch batch) override {
        published.push_back(batch);
        if (hold) {
            co_await hold->wait();
        }
        if (!publishFailures.empty()) {
            auto failure = publishFailures.front();
            publishFailures.pop_front();
            co_return std::unexpected(failure);
        }
        auto& held = notes.at(batch.noteId);
        if (batch.baseSequence != held.note.currentSequence) {
            co_return std::unexpected(PublishFailure{DomainError::service(409, "STALE_BASE")});
        }
        held.note.currentSequence += 1;
        held.marks.insert(held.marks.end(), batch.marks.begin(), batch.marks.end());
        co_return Revision{.revisionId =
                               EntityID<RevisionKind>("r" + std::to_string(held.note.currentSequence)),
                           .noteId = EntityID<NoteKind>(batch.noteId),
                           .sequence = held.note.currentSequence,
                           .baseSequence = batch.baseSequence};
    }

    // The publish above keeps its own notes; the outbox writes none.
    QCoro::Task<void> storeNote(Note, uint64_t) override { co_return; }
    void forgetRevisionFormat(const EntityID<ConversationKind>& conversationId) override {
        forgottenFormats.push_back(conversationId);
    }

    std::map<std::string, Held> notes;
    std::deque<NoteFailure> contentFailures;
    std::deque<PublishFailure> publishFailures;
    std::vector<RevisionBatch> published;
    std::vector<std::string> forgottenFormats;
    int contentReads = 0;
    Latch* hold = nullptr;
};

inline Mark inkBy(const std::string& id, const std::string& user = "user",
                  const std::string& device = "device") {
    return Mark::ink(*Stroke::make(id, user, device, DrawingTool::pen, 0xFF000000, 0.02f,
                                   {{0.1f, 0.2f, {}, {}}, {0.5f, 0.6f, {}, {}}}, 1, {}, {}));
}

inline Mark eraser(const std::string& id) {
    return Mark::ink(
        *fixtures::stroke(id, {{0.1f, 0.2f, {}, {}}, {0.5f, 0.6f, {}, {}}}, DrawingTool::eraser));
}

} // namespace orvi::testing
