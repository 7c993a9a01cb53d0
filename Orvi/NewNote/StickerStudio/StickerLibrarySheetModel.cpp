#include "Orvi/NewNote/StickerStudio/StickerLibrarySheetModel.h"

#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"

namespace orvi {

StickerLibrarySheetModel::StickerLibrarySheetModel(StickerLibraryStore* library, Actions actions,
                                                   QObject* parent)
    : ObservableObject(parent), library_(library), actions_(std::move(actions)) {}

QCoro::Task<> StickerLibrarySheetModel::reload() {
    if (!library_) {
        assign(rows_, std::optional(std::vector<SavedStickerEntry>{}));
        co_return;
    }
    auto listed = co_await library_->entries();
    // A listing that fails shows an empty library, not a failure.
    assign(rows_, std::optional(listed ? std::move(*listed) : std::vector<SavedStickerEntry>{}));
}

QCoro::Task<> StickerLibrarySheetModel::load() {
    co_await reload();
    if (!library_) {
        co_return;
    }
    auto* library = library_;
    co_await library->sync();
    co_await reload();
}

QCoro::Task<> StickerLibrarySheetModel::useSticker(std::string id) {
    if (!library_) {
        co_return;
    }
    auto png = co_await library_->pngData(std::move(id));
    if (!png) {
        assign(failed_, true);
        co_return;
    }
    actions_.use(std::vector<uint8_t>(png->begin(), png->end()));
}

void StickerLibrarySheetModel::confirmDelete() {
    if (auto id = deleting_) {
        tasks_.start(deleteSticker(std::move(*id)));
    }
    assign(deleting_, std::nullopt);
}

QCoro::Task<> StickerLibrarySheetModel::deleteSticker(std::string id) {
    if (!library_) {
        co_await reload();
        co_return;
    }
    auto* library = library_;
    auto removed = co_await library->remove(std::move(id));
    if (!removed) {
        assign(failed_, true);
        co_return;
    }
    co_await reload();
    // The server hears of it; the grid is not listed again after.
    co_await library->sync();
}

} // namespace orvi
