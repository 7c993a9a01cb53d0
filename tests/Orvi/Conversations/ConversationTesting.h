#pragma once

#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationReads.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QPointer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

// Alice's side of her conversation with Bob over the development backend: the real store, file
// areas, note repository, comment store, outbox, scheduler and drafts in the test's folder, and the
// conversation reads over them on a continuous clock the test moves by hand.
class ConversationTest : public NotesTest {
  protected:
    ConversationTest()
        : conversations(std::make_shared<ConversationRepository>(context())),
          outbox(
              *storage, *notes, *publisher, [] { return wallMillis(); }, comments.get()),
          scheduler(
              std::make_shared<OutboxScheduler>([this] { return outbox.drain(); }, [] { return true; })),
          drafts(*storage, files) {
        reads = std::make_shared<ConversationReads>(
            *notes, outbox, scheduler, drafts, ProfileRepository(context()), conversations,
            GroupRepository(context(), *conversations), [this] { return clock; });
    }
    // Every model and its owner go within their test, before the services they read.
    ~ConversationTest() override {
        EXPECT_TRUE(std::ranges::all_of(models, &QPointer<ConversationModel>::isNull))
            << "a model outlived its test";
        reads->end();
        QCoro::waitFor(scheduler->suspend());
        QCoro::waitFor(conversations->firstListsSent());
    }

    std::unique_ptr<ConversationModel> newModel(std::shared_ptr<NewNotePosting> poster = nullptr) {
        auto model = std::make_unique<ConversationModel>(EntityID<ConversationKind>(conversationId),
                                                         "Route title", reads, std::move(poster));
        models.emplace_back(model.get());
        return model;
    }
    // Runs the event loop until `done` holds; false after ten seconds.
    template <class Condition> bool eventually(Condition done) { return QTest::qWaitFor(done, 10000); }
    // A new note of Alice's with `revisions` revisions, each one stroke, their composites cached.
    Note drawnNote(int revisions = 1) {
        auto note = newNote();
        for (int sequence = 0; sequence < revisions; ++sequence) {
            auto published = await(
                publisher->publishRevision({note.noteId,
                                            sequence,
                                            {stroke("s" + std::to_string(sequence), 0.1f * float(sequence))},
                                            {},
                                            {},
                                            {}}));
            EXPECT_TRUE(published);
        }
        return await(notes->note(note.noteId)).value_or(note);
    }
    std::vector<Revision> revisionsOf(const std::string& noteId) {
        return await(notes->fetchRevisions(EntityID<NoteKind>(noteId))).value_or(std::vector<Revision>());
    }
    std::string compositeName(const std::string& revisionId) {
        return revisionPartName(EntityID<RevisionKind>(revisionId), "composite");
    }
    // A saved draft under `key`, with a stroke that is not sealed when `unsaved`.
    void saveDraft(const std::string& key, bool unsaved) {
        std::vector<Mark> marks;
        if (unsaved) {
            marks.push_back(stroke("d-" + key));
        }
        const DrawingDraft draft(CanvasBackground::blank(), {}, std::move(marks), {}, std::nullopt,
                                 std::nullopt, {}, {});
        ASSERT_TRUE(await(drafts.save(draft, key)));
    }
    // A note Bob starts drawing live in the conversation.
    api::NoteDTO bobDrawsLive() {
        return server
            .sendAs(bob, "POST", "api/v1/conversations/" + conversationId.rawValue + "/notes",
                    R"({"live":true})")
            .as<api::NoteDTO>(201);
    }
    std::string hold(const std::string& method, const std::string& path) {
        return server.addFault(R"({"method":")" + method + R"(","path":")" + path + R"(","action":"HOLD"})");
    }
    void release(const std::string& rule) {
        EXPECT_EQ(server.control("POST", "faults/" + rule + "/release").status, 204);
    }

    ConversationReads::Instant clock = ConversationReads::Instant(std::chrono::hours(1000));
    std::shared_ptr<ConversationRepository> conversations;
    Outbox outbox;
    std::shared_ptr<OutboxScheduler> scheduler;
    StoredCanvasDrafts drafts;
    std::shared_ptr<ConversationReads> reads;
    std::vector<QPointer<ConversationModel>> models;
};

} // namespace orvi::testing
