#include "Orvi/Accounts/LocalDataReset.h"

namespace orvi {

QCoro::Task<std::expected<void, StorageError>> StoredDataReset::wipeLocalData() {
    if (storage_) {
        if (auto wiped = co_await storage_->wipe(); !wiped) {
            co_return std::unexpected(wiped.error());
        }
    }
    using Area = FileStore::Area;
    for (Area area : {Area::media, Area::photos, Area::stickers, Area::stickerLibrary, Area::drawingStyles,
                      Area::drafts, Area::previews}) {
        if (auto cleared = files_.clear(area); !cleared) {
            co_return std::unexpected(cleared.error());
        }
    }
    co_return {};
}

} // namespace orvi
