#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/History/HistoryReading.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

inline Revision revision(const std::string& id, int64_t sequence, const std::string& author = "me",
                         std::optional<std::string> room = std::nullopt,
                         std::optional<std::string> session = std::nullopt) {
    return Revision{.revisionId = EntityID<RevisionKind>(id),
                    .noteId = "note",
                    .sequence = sequence,
                    .authorUserId = author,
                    .liveSessionId = std::move(session),
                    .roomId = std::move(room),
                    .createdAt = sequence * 1000};
}

// A history whose answers the test sets, and which logs what it is asked. A gated call waits until
// the test opens its latch. Answers are copies: the test may ask again.
class FakeHistory : public HistoryReading {
  public:
    std::optional<std::string> me = "me";
    std::optional<std::string> creator = "me";
    std::vector<Revision> stored;
    NoteResult<std::vector<Revision>> server = noteFailed(DomainError::offline());
    std::map<std::string, std::string> names;
    std::map<std::string, NoteResult<std::filesystem::path>> pictures;
    std::map<std::string, std::vector<HistoryParticipant>> people;
    NoteResult<void> deleted;
    NoteResult<std::filesystem::path> gif = std::filesystem::path("/tmp/orvi-replay.gif");
    std::map<std::string, std::shared_ptr<Latch>> gates; // by call: "replay:<id>", "gif"
    std::vector<std::string> asked;
    Progress progress;

    QCoro::Task<> gate(const std::string& call) {
        asked.push_back(call);
        if (const auto found = gates.find(call); found != gates.end()) {
            co_await found->second->wait();
        }
    }
    std::shared_ptr<Latch> gated(const std::string& call) { return gates[call] = std::make_shared<Latch>(); }

    QCoro::Task<std::optional<std::string>> myUserId() override { co_return std::optional<std::string>(me); }
    QCoro::Task<std::optional<std::string>> creatorId(EntityID<NoteKind>) override {
        co_return std::optional<std::string>(creator);
    }
    QCoro::Task<std::vector<Revision>> cachedRevisions(EntityID<NoteKind>) override {
        co_return std::vector<Revision>(stored);
    }
    QCoro::Task<NoteResult<std::vector<Revision>>> refreshRevisions(EntityID<NoteKind>) override {
        co_await gate("refresh");
        co_return NoteResult<std::vector<Revision>>(server);
    }
    std::optional<std::filesystem::path> cachedPicture(const EntityID<RevisionKind>&) override {
        return std::nullopt;
    }
    QCoro::Task<NoteResult<std::filesystem::path>> picture(EntityID<NoteKind>,
                                                           EntityID<RevisionKind> revisionId) override {
        co_await gate("picture:" + revisionId.rawValue);
        const auto found = pictures.find(revisionId);
        co_return found != pictures.end() ? NoteResult<std::filesystem::path>(found->second)
                                          : noteFailed(DomainError::offline());
    }
    QCoro::Task<std::vector<HistoryParticipant>> participants(EntityID<NoteKind>,
                                                              Revision revision) override {
        co_await gate("participants:" + revision.revisionId.rawValue);
        co_return std::vector<HistoryParticipant>(people[revision.revisionId]);
    }
    QCoro::Task<std::optional<std::string>> displayName(EntityID<UserKind> userId) override {
        co_await gate("name:" + userId.rawValue);
        const auto found = names.find(userId);
        co_return found != names.end() ? std::optional(found->second) : std::nullopt;
    }
    QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind>) override {
        co_await gate("deleteNote");
        co_return NoteResult<void>(deleted);
    }
    QCoro::Task<NoteResult<void>> deleteRevision(EntityID<NoteKind>,
                                                 EntityID<RevisionKind> revisionId) override {
        co_await gate("deleteRevision:" + revisionId.rawValue);
        co_return NoteResult<void>(deleted);
    }
    QCoro::Task<NoteResult<HistoryReplay>> replay(EntityID<NoteKind>,
                                                  EntityID<RevisionKind> revisionId) override {
        co_await gate("replay:" + revisionId.rawValue);
        if (revisionId == "broken") {
            co_return noteFailed(DomainError::storage());
        }
        co_return HistoryReplay{.playID = "play-" + revisionId.rawValue};
    }
    QCoro::Task<NoteResult<std::filesystem::path>> makeGif(EntityID<NoteKind>, GifKind,
                                                           Progress report) override {
        progress = std::move(report);
        co_await gate("gif");
        co_return NoteResult<std::filesystem::path>(gif);
    }
};

} // namespace orvi::testing
