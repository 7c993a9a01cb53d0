#pragma once

#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/NewNote/StickerLibrary/SavedStickerEntry.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Store/FileStore.h"
#include "OrviCore/Concurrency/SerialExecutor.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class Latch;

// The saved-sticker library on this device: "index.json" in the sticker-library area, listing every
// sticker with its state, and "<id>.png" per sticker. Every read-change-write of the index is one job
// on the store's own executor, so no two interleave; the network waits of a pass and of a picture
// fetch run on the main thread between those jobs, and each step after a wait reads the index again
// and checks that the session is the one it began in. One store per process; main thread.
class StickerLibraryStore {
  public:
    using Entries = std::vector<SavedStickerEntry>;

    // The context, the repository and the file store outlive it.
    StickerLibraryStore(ReadContext context, MediaRepository& media, const FileStore& files);
    ~StickerLibraryStore();

    // In file order, deleted ones included. A missing index is an empty library; one that does not
    // decode is set aside as "index.json.corrupt" and the library starts again from empty, so the
    // next pass brings the server's stickers back.
    QCoro::Task<NoteResult<Entries>> readIndex();
    QCoro::Task<NoteResult<void>> writeIndex(Entries entries);
    // Those not deleted, newest first; equal times keep their index order.
    QCoro::Task<NoteResult<Entries>> entries();
    // The image as the library's PNG (upright, within the sticker size) under a new id, pending.
    // Malformed when it does not normalise, with nothing written; a failed index write removes the
    // new picture again.
    QCoro::Task<NoteResult<void>> add(std::string image);
    // Marks the sticker deleted and pending; an unknown id writes nothing. Its picture stays.
    QCoro::Task<NoteResult<void>> remove(std::string id);
    // The local picture, else the media object's, which is then kept as the local picture.
    QCoro::Task<NoteResult<std::string>> pngData(std::string id);

    // Runs a pass, or waits for the one running; every caller gets that pass's outcome, and a
    // caller that stops waiting does not stop it.
    QCoro::Task<NoteResult<void>> sync();
    // Starts a pass unless one runs, for a caller that does not wait for it.
    void startSync() { passUnderWay(); }
    bool isSyncing() const { return syncing_ != nullptr; }

    static constexpr const char* indexName = "index.json";
    static constexpr const char* corruptIndexName = "index.json.corrupt";
    static constexpr const char* uploadFolderName = "sticker-uploads";

  private:
    static constexpr auto area = FileStore::Area::stickerLibrary;

    struct Pass;

    // On the executor.
    NoteResult<Entries> loadIndex() const;
    NoteResult<void> storeIndex(const Entries& entries) const;
    // The first entry with the id changed by `change` and the index written; nothing is written
    // when no entry has the id or `change` declines.
    NoteResult<void> changeFirst(const std::string& id, std::function<bool(SavedStickerEntry&)> change) const;
    NoteResult<std::optional<SavedStickerEntry>> findFirst(const std::string& id) const;

    QCoro::Task<NoteResult<void>> runSync();
    QCoro::Task<> runPass(std::shared_ptr<Pass> pass);
    // The pass running, started when none is.
    std::shared_ptr<Pass> passUnderWay();
    QCoro::Task<NoteResult<void>> send(SavedStickerEntry entry, uint64_t generation);
    QCoro::Task<NoteResult<void>> save(std::string id, std::string mediaID, uint64_t generation);
    QCoro::Task<NoteResult<void>> takeIn(uint64_t generation);
    bool sessionChanged(uint64_t generation) const { return context_.generation() != generation; }

    ReadContext context_;
    MediaRepository& media_;
    const FileStore& files_;
    std::shared_ptr<Pass> syncing_;
    SerialExecutor executor_;
    // The pass under way, which no caller's going stops.
    TaskScope passes_;
};

} // namespace orvi
