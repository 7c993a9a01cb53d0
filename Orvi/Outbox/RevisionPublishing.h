#pragma once

#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Revision.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NoteComment.h"

#include <QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// One batch of a pending revision, published on the note as it stands at `baseSequence`.
struct RevisionBatch {
    EntityID<NoteKind> noteId;
    int64_t baseSequence = 0;
    std::vector<Mark> marks;
    std::optional<std::string> liveSessionId;
    std::optional<std::string> roomId;
    std::vector<NoteComment> comments;
};

// Why a publish failed; `uploadRefused` marks an upload address the object store no longer takes
// (it expired while the parts went up), which a fresh authorisation mends.
struct PublishFailure {
    NoteFailure failure;
    bool uploadRefused = false;
};

// The outbox's way of putting one batch on its note as the next revision.
class RevisionPublishing {
  public:
    virtual ~RevisionPublishing() = default;

    virtual QCoro::Task<std::expected<Revision, PublishFailure>> publishRevision(RevisionBatch batch) = 0;
};

} // namespace orvi
