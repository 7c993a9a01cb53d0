#pragma once

#include "Orvi/Canvas/Ports/PictureBitmap.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Revision.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Media/NoteGif.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Someone whose marks make up a revision, with the name to show for them.
struct HistoryParticipant {
    EntityID<UserKind> userId;
    std::string displayName;

    friend bool operator==(const HistoryParticipant&, const HistoryParticipant&) = default;
};

// What a replay of one revision animates. Every payload built has a new `playID`, so a new payload
// starts a new replay even for the same revision.
struct HistoryReplay {
    std::string playID;
    Drawing drawing;
    // The decoded picture of every sticker of the drawing that has one, by its `imageID`.
    PictureBitmaps images;
    // The note's photo background, decoded; none when the note has no background file.
    std::shared_ptr<const PixelSurface> photo;
};

// Everything the history of one note reads and does. Identifiers are the texts of ids. Reads that
// answer an optional or a list never fail; `cachedPicture` answers at once from the local cache.
// Main thread.
class HistoryReading {
  public:
    // Called with the fraction of a GIF written, on whatever thread writes it.
    using Progress = std::function<void(float fraction)>;

    virtual ~HistoryReading() = default;

    virtual QCoro::Task<std::optional<std::string>> myUserId() = 0;
    virtual QCoro::Task<std::optional<std::string>> creatorId(EntityID<NoteKind> noteId) = 0;
    // Oldest first, as stored; empty when the store cannot be read.
    virtual QCoro::Task<std::vector<Revision>> cachedRevisions(EntityID<NoteKind> noteId) = 0;
    // The server's list, oldest first; the stored one when the server cannot be reached.
    virtual QCoro::Task<NoteResult<std::vector<Revision>>> refreshRevisions(EntityID<NoteKind> noteId) = 0;
    virtual std::optional<std::filesystem::path> cachedPicture(const EntityID<RevisionKind>& revisionId) = 0;
    // The revision's composite picture, downloaded when it is not cached.
    virtual QCoro::Task<NoteResult<std::filesystem::path>> picture(EntityID<NoteKind> noteId,
                                                                   EntityID<RevisionKind> revisionId) = 0;
    virtual QCoro::Task<std::vector<HistoryParticipant>> participants(EntityID<NoteKind> noteId,
                                                                      Revision revision) = 0;
    virtual QCoro::Task<std::optional<std::string>> displayName(EntityID<UserKind> userId) = 0;
    // The local copy goes only once the server confirmed.
    virtual QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<NoteResult<void>> deleteRevision(EntityID<NoteKind> noteId,
                                                         EntityID<RevisionKind> revisionId) = 0;
    virtual QCoro::Task<NoteResult<HistoryReplay>> replay(EntityID<NoteKind> noteId,
                                                          EntityID<RevisionKind> revisionId) = 0;
    // The file of the GIF written.
    virtual QCoro::Task<NoteResult<std::filesystem::path>> makeGif(EntityID<NoteKind> noteId, GifKind kind,
                                                                   Progress progress) = 0;
};

} // namespace orvi
