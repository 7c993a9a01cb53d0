#pragma once

#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Outbox/OutboxNotes.h"
#include "Orvi/Outbox/RevisionPublishing.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Store/FileStore.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi {

// What a revision travels as: its delta, its two pictures and its stickers' pictures.
struct RevisionParts;

// Turns one batch of marks into the next revision of its note: the batch checked against the note as
// the backend has it, its parts made (or taken from those made ahead), their uploads authorised, the
// parts uploaded to the addresses the backend hands out, the revision appended, and the answer
// written through to the store and the media cache. One attempt, never retried here: every failure
// goes to the outbox, which decides. Main thread; what it is given outlives it.
class RevisionPublisher : public RevisionPublishing {
  public:
    RevisionPublisher(ReadContext context, MediaRepository& media, const FileStore& files,
                      OutboxNotes& notes);

    QCoro::Task<std::expected<Revision, PublishFailure>> publishRevision(RevisionBatch batch) override;

    // The note's preview picture, shown until its revision is on the server. A rendering that began
    // before a publish of the note removed the preview is not written after it: it passes the
    // `publishes` count it read before it began.
    uint64_t publishes(const EntityID<NoteKind>& noteId);
    void storePreview(const EntityID<NoteKind>& noteId, std::string_view webp, uint64_t publishesBefore);
    // False once the publisher goes, so that work it does not own (a preview still rendering in the
    // scope of a posting that outlives it) sees that it is gone before it touches it.
    TaskScope::Alive alive() const { return tasks_.alive(); }

    // The parts of a revision made ahead of its publish.
    struct PartsAhead;
    // Starts making the parts of a revision of `marks` over `drawing`, without a background picture,
    // ahead of its publish: a post starts them as soon as its drawing is final, so that the
    // encoding, the longest step before the upload, runs while the note is made and the post and the
    // outbox go on. None when a sticker of the marks has no picture fit to send, which the publish
    // refuses anyway. The making holds copies of all it reads and may outlive the post.
    std::shared_ptr<PartsAhead> makeParts(Drawing drawing, std::vector<Mark> marks) const;
    // Hands parts made ahead to the note's publish at `baseSequence`: a publish of the same marks
    // over the same drawing takes them once made; any other, or one whose making failed, makes its
    // parts anew. None is no hand-over. Main thread; the last few notes' parts are kept.
    void prepareRevision(EntityID<NoteKind> noteId, int64_t baseSequence, std::shared_ptr<PartsAhead> parts);
    // The composite the parts hold once made; none when their making failed.
    static QCoro::Task<std::optional<std::string>> compositeOf(std::shared_ptr<PartsAhead> parts);

    const MediaCache& cache() const { return media_.cache(); }
    const FileStore& files() const { return files_; }

  private:
    struct Staged;
    struct Prepared;
    struct Staging;

    // The parts made ahead for this batch over this content when there are such, else made now.
    QCoro::Task<std::expected<RevisionParts, DomainError>>
    partsFor(const RevisionBatch& batch, const NoteContent& content,
             const std::vector<std::string>& stickerPNGs);
    static Staging stage(const RevisionParts& made);
    QCoro::Task<std::expected<void, PublishFailure>> upload(std::vector<Staged> parts,
                                                            api::AuthorizeRevisionResponseDTO slots);
    QCoro::Task<NoteResult<Revision>> append(const RevisionBatch& batch, std::string uploadToken,
                                             std::string contentHash);
    // The note at its new revision, the revision and its parts into the store and the media cache;
    // the preview goes, and the publish is counted.
    QCoro::Task<void> keep(Note note, const Revision& revision, const std::vector<Staged>& parts,
                           const std::vector<std::string>& stickerPNGs);
    static QCoro::Task<void> makeAhead(std::shared_ptr<PartsAhead> parts, FileStore files,
                                       std::vector<std::string> stickerPNGs);

    ReadContext context_;
    MediaRepository& media_;
    const FileStore& files_;
    OutboxNotes& notes_;
    std::mutex publishesLock_;
    std::map<std::string, uint64_t> publishes_;
    std::vector<std::pair<std::string, std::shared_ptr<Prepared>>> prepared_;
    // Parts made ahead, started from the const call that hands them out; its alive check is the
    // publisher's lifetime.
    mutable TaskScope tasks_;
};

} // namespace orvi
