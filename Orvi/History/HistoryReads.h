#pragma once

#include "Orvi/Canvas/CanvasPictures.h"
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
    QCoro::Task<std::optional<std::string>> creatorId(std::string noteId) override;
    QCoro::Task<std::vector<Revision>> cachedRevisions(std::string noteId) override;
    QCoro::Task<NoteResult<std::vector<Revision>>> refreshRevisions(std::string noteId) override;
    std::optional<std::filesystem::path> cachedPicture(const std::string& revisionId) override;
    QCoro::Task<NoteResult<std::filesystem::path>> picture(std::string noteId,
                                                           std::string revisionId) override;
    QCoro::Task<std::vector<HistoryParticipant>> participants(std::string noteId, Revision revision) override;
    QCoro::Task<std::optional<std::string>> displayName(std::string userId) override;
    QCoro::Task<NoteResult<void>> deleteNote(std::string noteId) override;
    QCoro::Task<NoteResult<void>> deleteRevision(std::string noteId, std::string revisionId) override;
    QCoro::Task<NoteResult<HistoryReplay>> replay(std::string noteId, std::string revisionId) override;
    QCoro::Task<NoteResult<std::filesystem::path>> makeGif(std::string noteId, GifKind kind,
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
    QCoro::Task<NoteResult<std::filesystem::path>> replayGif(std::string noteId, std::filesystem::path file,
                                                             Progress progress);
    QCoro::Task<NoteResult<std::filesystem::path>> versionsGif(std::string noteId, std::filesystem::path file,
                                                               Progress progress);

    NoteRepository& notes_;
    std::optional<ProfileRepository> profiles_;
    CanvasPictures* pictures_;
};

} // namespace orvi
