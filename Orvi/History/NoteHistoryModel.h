#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/History/HistoryReading.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

enum class GifDestination { save, share };
enum class GifSaveOutcome { saved, failed };

// One revision as the history shows it.
struct RevisionEntry {
    Revision revision;
    // The composite picture's file, once it is known.
    std::optional<std::filesystem::path> picture;
    // A fetch of the picture failed; it is not asked for again while the model lives.
    bool pictureMissing = false;
    bool isMine = false;
    // The revision's live room (or session) had more than one author among the note's revisions.
    bool drawnTogether = false;
    // The author's name; none for the signed-in person and for unknown names.
    std::optional<std::string> authorName;
    std::optional<std::vector<HistoryParticipant>> participants;

    const std::string& id() const { return revision.revisionId; }
    friend bool operator==(const RevisionEntry&, const RevisionEntry&) = default;
};

// The state of one note's history screen: its revisions newest first with their pictures, authors
// and contributors, the removal of the newest revision, the replay of one revision and the GIF
// export. Failures become state, never reports. Owned through shared pointers: work that outlives
// the screen (a removal, a GIF) is started in the model's own scope. Main thread.
class NoteHistoryModel : public ObservableObject {
    Q_OBJECT
  public:
    static std::shared_ptr<NoteHistoryModel> make(EntityID<NoteKind> noteId,
                                                  std::shared_ptr<HistoryReading> reads);

    const EntityID<NoteKind>& noteId() const { return noteId_; }

    // The replay: loading while `replayLoading`, shown once `replay` is set, or failed.
    const std::optional<std::string>& replayRevision() const { return replayRevision_; }
    const std::optional<HistoryReplay>& replay() const { return replay_; }
    bool replayLoading() const { return replayLoading_; }
    bool replayFailed() const { return replayFailed_; }

    const std::vector<RevisionEntry>& entries() const { return entries_; }
    bool loading() const { return loading_; }
    // A localisation key.
    const std::optional<std::string>& error() const { return error_; }
    const std::optional<std::string>& me() const { return me_; }
    const std::optional<std::string>& creator() const { return creator_; }
    bool removing() const { return removing_; }
    const std::optional<std::string>& removeError() const { return removeError_; }
    bool noteDeleted() const { return noteDeleted_; }

    bool choosingGif() const { return choosingGif_; }
    const std::optional<GifKind>& gifKindChosen() const { return gifKindChosen_; }
    const std::optional<GifDestination>& gifDestination() const { return gifDestination_; }
    const std::optional<GifSaveOutcome>& gifSave() const { return gifSave_; }
    const std::optional<GifKind>& makingGif() const { return makingGif_; }
    // Means something only while `makingGif` is set.
    float gifProgress() const { return gifProgress_; }
    const std::optional<GifKind>& gifFailed() const { return gifFailed_; }
    const std::optional<std::filesystem::path>& gifReady() const { return gifReady_; }

    // What the screen's dialogs and sheets set back.
    void setEntries(std::vector<RevisionEntry> entries) { assign(entries_, std::move(entries)); }
    void setNoteDeleted(bool deleted) { assign(noteDeleted_, deleted); }
    void setChoosingGif(bool choosing) { assign(choosingGif_, choosing); }
    void setGifKindChosen(std::optional<GifKind> kind) { assign(gifKindChosen_, kind); }
    void setGifDestination(std::optional<GifDestination> destination) {
        assign(gifDestination_, destination);
    }
    void setGifSave(std::optional<GifSaveOutcome> outcome) { assign(gifSave_, outcome); }
    void setGifFailed(std::optional<GifKind> kind) { assign(gifFailed_, kind); }
    void setGifReady(std::optional<std::filesystem::path> file) { assign(gifReady_, std::move(file)); }

    // The stored revisions first, then the server's.
    QCoro::Task<> load();
    // The missing pictures and contributors of the entries around `index`, one request at a time.
    QCoro::Task<> prefetch(int index);
    // The signed-in person drew the newest revision alone, and, when it is the only one, created
    // the note.
    bool canRemoveLatest() const;
    // The newest revision, or the whole note when it is the only one.
    QCoro::Task<> removeLatest();
    void clearRemoveError() { assign(removeError_, std::nullopt); }
    bool hasSeveralAuthors() const;
    // The entry of the revision; the oldest when there is none such, 0 for an empty history.
    int index(const std::optional<std::string>& revisionId) const;
    // The revision's date line: the date for the template "MMMdyyyy", a middle dot and the short
    // time, both as ICU writes them for the locale and the time zone.
    static std::string dateText(int64_t millis, const std::string& locale, const std::string& timeZone);

    void startReplay(std::string revisionId);
    void endReplay();
    void beginGifExport();
    void chooseGifKind(GifKind kind);
    // One GIF at a time; the result goes into `gifReady` or `gifFailed`.
    QCoro::Task<> makeGif(GifKind kind, GifDestination destination);
    // Holds work on this model that should go on once the screen that asked for it has gone.
    void start(QCoro::Task<> work) { tasks_.start(std::move(work)); }

  private:
    NoteHistoryModel(EntityID<NoteKind> noteId, std::shared_ptr<HistoryReading> reads);

    QCoro::Task<> apply(std::vector<Revision> revisions);
    // The first entry of the revision, when there still is one.
    RevisionEntry* entry(const std::string& revisionId);
    QCoro::Task<> runReplay(CancellationToken token, std::string revisionId);
    void reportProgress(uint64_t exportNumber, float fraction);

    std::optional<std::string> replayRevision_;
    std::optional<HistoryReplay> replay_;
    bool replayLoading_ = false;
    bool replayFailed_ = false;
    EntityID<NoteKind> noteId_;
    std::shared_ptr<HistoryReading> reads_;
    std::vector<RevisionEntry> entries_;
    bool loading_ = true;
    std::optional<std::string> error_;
    std::optional<std::string> me_;
    std::optional<std::string> creator_;
    bool removing_ = false;
    std::optional<std::string> removeError_;
    bool noteDeleted_ = false;
    bool choosingGif_ = false;
    std::optional<GifKind> gifKindChosen_;
    std::optional<GifDestination> gifDestination_;
    std::optional<GifSaveOutcome> gifSave_;
    std::optional<GifKind> makingGif_;
    float gifProgress_ = 0;
    std::optional<GifKind> gifFailed_;
    std::optional<std::filesystem::path> gifReady_;
    // Counts the exports, so that a late progress report of an ended one is dropped.
    uint64_t exports_ = 0;
    // The replay's loading, replaced by the next.
    TaskScope replays_;
    TaskScope tasks_;
};

} // namespace orvi
