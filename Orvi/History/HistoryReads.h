#pragma once

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Domain/EntityID.h"
#include "Orvi/History/HistoryReading.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/ProfileRepository.h"

#include <optional>

namespace orvi {

// The history's reads and deletes over the note repository, the cached profiles and the sticker
// picture store, and its GIF exports into "gifs" of the app's private temporary folder, one fixed
// file per kind. It keeps no state of its own: every answer comes from its collaborators, which
// outlive it. Without profiles there is no own id and no name; without a picture store a replay
// with sticker pictures fails and a GIF leaves them out. Main thread.
class HistoryReads : public HistoryReading {
  public:
    HistoryReads(NoteRepository& notes, std::optional<ProfileRepository> profiles, CanvasPictures* pictures);

    QCoro::Task<std::optional<std::string>> myUserId() override;
    QCoro::Task<std::optional<std::string>> creatorId(EntityID<NoteKind> noteId) override;
    QCoro::Task<std::vector<Revision>> cachedRevisions(EntityID<NoteKind> noteId) override;
    QCoro::Task<NoteResult<std::vector<Revision>>> refreshRevisions(EntityID<NoteKind> noteId) override;
    std::optional<std::filesystem::path> cachedPicture(const EntityID<RevisionKind>& revisionId) override;
    QCoro::Task<NoteResult<std::filesystem::path>> picture(EntityID<NoteKind> noteId,
                                                           EntityID<RevisionKind> revisionId) override;
    QCoro::Task<std::vector<HistoryParticipant>> participants(EntityID<NoteKind> noteId,
                                                              Revision revision) override;
    QCoro::Task<std::optional<std::string>> displayName(EntityID<UserKind> userId) override;
    QCoro::Task<NoteResult<void>> deleteNote(EntityID<NoteKind> noteId) override;
    QCoro::Task<NoteResult<void>> deleteRevision(EntityID<NoteKind> noteId,
                                                 EntityID<RevisionKind> revisionId) override;
    QCoro::Task<NoteResult<HistoryReplay>> replay(EntityID<NoteKind> noteId,
                                                  EntityID<RevisionKind> revisionId) override;
    QCoro::Task<NoteResult<std::filesystem::path>> makeGif(EntityID<NoteKind> noteId, GifKind kind,
                                                           Progress progress) override;

    // The wordmark the exports' badge shows: the badge's white wordmark at `wordmarkHeight`, at its
    // own aspect; none without the picture file.
    static constexpr double wordmarkHeight = 118.8;
    static std::optional<PixelSurface> wordmark();

    // Where the exports go, and the file of each kind there.
    static std::filesystem::path gifFolder();
    static std::filesystem::path gifFile(GifKind kind);

  private:
    QCoro::Task<std::optional<Profile>> ownProfile();
    QCoro::Task<NoteResult<std::filesystem::path>> replayGif(EntityID<NoteKind> noteId,
                                                             std::filesystem::path file, Progress progress);
    QCoro::Task<NoteResult<std::filesystem::path>> versionsGif(EntityID<NoteKind> noteId,
                                                               std::filesystem::path file, Progress progress);

    NoteRepository& notes_;
    std::optional<ProfileRepository> profiles_;
    CanvasPictures* pictures_;
};

} // namespace orvi
