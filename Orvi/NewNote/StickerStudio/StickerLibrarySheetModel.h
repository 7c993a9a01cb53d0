#pragma once

#include "Orvi/NewNote/StickerLibrary/SavedStickerEntry.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class StickerLibraryStore;

// What the sticker library sheet shows and does: the live stickers once listed, listed again after a
// pass with the server; using one hands its PNG bytes to the presenter, deleting one asks first. A
// failed use or delete shows the failure for the rest of the sheet's life. Results reach the sheet
// only while it exists. Main thread.
class StickerLibrarySheetModel : public ObservableObject {
    Q_OBJECT
  public:
    struct Actions {
        std::function<void()> create;
        std::function<void(std::vector<uint8_t>)> use;
    };

    // Without a library the sheet is empty and using or deleting changes nothing; the library
    // outlives the model.
    StickerLibrarySheetModel(StickerLibraryStore* library, Actions actions, QObject* parent = nullptr);

    StickerLibraryStore* library() const { return library_; }
    // None until the first listing ends.
    const std::optional<std::vector<SavedStickerEntry>>& rows() const { return rows_; }
    bool failed() const { return failed_; }
    // Ends the work this started, waiting for it: for the sheet, which follows it, while it is whole.
    void endWork() { tasks_.end(); }
    const std::optional<std::string>& deleting() const { return deleting_; }

    // Lists, lets a pass run, lists again; run when the sheet shows.
    QCoro::Task<> load();
    void create() const { actions_.create(); }
    QCoro::Task<> useSticker(std::string id);
    void askDelete(std::string id) { assign(deleting_, std::optional(std::move(id))); }
    // The confirmation's delete: the sticker goes, and the question closes at once.
    void confirmDelete();
    void cancelDelete() { assign(deleting_, std::nullopt); }
    QCoro::Task<> deleteSticker(std::string id);

  private:
    QCoro::Task<> reload();

    StickerLibraryStore* library_;
    Actions actions_;
    std::optional<std::vector<SavedStickerEntry>> rows_;
    bool failed_ = false;
    std::optional<std::string> deleting_;
    TaskScope tasks_;
};

} // namespace orvi
