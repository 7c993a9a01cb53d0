#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <QLoggingCategory>

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

namespace orvi {

Q_LOGGING_CATEGORY(stickerLibraryLog, "app.orvi.stickers")

namespace {

std::string pictureName(const std::string& id) { return id + ".png"; }

} // namespace

StickerLibraryStore::StickerLibraryStore(ReadContext context, MediaRepository& media, const FileStore& files)
    : context_(std::move(context)), media_(media), files_(files) {}

StickerLibraryStore::~StickerLibraryStore() = default;

NoteResult<StickerLibraryStore::Entries> StickerLibraryStore::loadIndex() const {
    const auto bytes = files_.read(indexName, area);
    if (!bytes) {
        if (std::holds_alternative<StorageError::FileMissing>(bytes.error().value)) {
            return Entries{};
        }
        return std::unexpected(noteFailure(bytes.error()));
    }
    auto decoded = SavedStickerEntry::decodeIndex(*bytes);
    if (decoded) {
        return std::move(*decoded);
    }
    // A library that cannot be read would fail every operation for good; set it aside instead, so
    // the stickers made here that were sent come back with the next pass.
    qCWarning(stickerLibraryLog, "the sticker index did not decode at %s (%s); kept as %s",
              decoded.error().path.c_str(), decoded.error().reason.c_str(), corruptIndexName);
    const auto from = files_.url(indexName, area);
    const auto to = files_.url(corruptIndexName, area);
    std::error_code failure;
    if (from && to) {
        std::filesystem::rename(*from, *to, failure);
    }
    if (!from || !to || failure) {
        return std::unexpected(noteFailed(DomainError::storage()));
    }
    return Entries{};
}

NoteResult<void> StickerLibraryStore::storeIndex(const Entries& entries) const {
    if (auto written = files_.write(SavedStickerEntry::encodeIndex(entries), indexName, area); !written) {
        return std::unexpected(noteFailure(written.error()));
    }
    return {};
}

NoteResult<void> StickerLibraryStore::changeFirst(const std::string& id,
                                                  std::function<bool(SavedStickerEntry&)> change) const {
    auto index = loadIndex();
    if (!index) {
        return std::unexpected(index.error());
    }
    const auto entry = std::ranges::find(*index, id, &SavedStickerEntry::id);
    if (entry == index->end() || !change(*entry)) {
        return {};
    }
    return storeIndex(*index);
}

NoteResult<std::optional<SavedStickerEntry>> StickerLibraryStore::findFirst(const std::string& id) const {
    auto index = loadIndex();
    if (!index) {
        return std::unexpected(index.error());
    }
    const auto entry = std::ranges::find(*index, id, &SavedStickerEntry::id);
    return entry == index->end() ? std::nullopt : std::optional(*entry);
}

QCoro::Task<NoteResult<StickerLibraryStore::Entries>> StickerLibraryStore::readIndex() {
    auto work = [this] { return loadIndex(); };
    co_return co_await runOn(executor_, std::move(work));
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::writeIndex(Entries entries) {
    auto work = [this, entries = std::move(entries)] { return storeIndex(entries); };
    co_return co_await runOn(executor_, std::move(work));
}

QCoro::Task<NoteResult<StickerLibraryStore::Entries>> StickerLibraryStore::entries() {
    auto index = co_await readIndex();
    if (!index) {
        co_return std::unexpected(index.error());
    }
    Entries shown;
    std::ranges::copy_if(*index, std::back_inserter(shown), [](const auto& entry) { return !entry.deleted; });
    std::ranges::stable_sort(shown, std::ranges::greater{}, &SavedStickerEntry::createdAt);
    co_return shown;
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::add(std::string image) {
    const int64_t now = context_.now();
    auto work = [this, image = std::move(image), now]() -> NoteResult<void> {
        const auto sticker = MediaNormalizer::sticker(
            std::span(reinterpret_cast<const uint8_t*>(image.data()), image.size()));
        if (!sticker) {
            return std::unexpected(noteFailed(DomainError::malformed()));
        }
        auto index = loadIndex();
        if (!index) {
            return std::unexpected(index.error());
        }
        auto id = newLowerCaseUUID();
        const std::string_view png(reinterpret_cast<const char*>(sticker->data.data()), sticker->data.size());
        if (auto written = files_.write(png, pictureName(id), area); !written) {
            return std::unexpected(noteFailure(written.error()));
        }
        index->push_back({.id = id, .width = sticker->width, .height = sticker->height, .createdAt = now,
                          .pending = true});
        auto stored = storeIndex(*index);
        if (!stored) {
            // A picture no entry names would never be sent nor shown.
            (void)files_.remove(pictureName(id), area);
        }
        return stored;
    };
    co_return co_await runOn(executor_, std::move(work));
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::remove(std::string id) {
    auto work = [this, id = std::move(id)] {
        return changeFirst(id, [](SavedStickerEntry& entry) {
            entry.deleted = true;
            entry.pending = true;
            return true;
        });
    };
    co_return co_await runOn(executor_, std::move(work));
}

QCoro::Task<NoteResult<std::string>> StickerLibraryStore::pngData(std::string id) {
    const uint64_t generation = context_.generation();
    struct Local {
        std::optional<std::string> bytes;
        std::optional<std::string> mediaID;
    };
    auto localJob = [this, id]() -> NoteResult<Local> {
        auto index = loadIndex();
        if (!index) {
            return std::unexpected(index.error());
        }
        const auto entry = std::ranges::find_if(
            *index, [&id](const auto& entry) { return entry.id == id && !entry.deleted; });
        if (entry == index->end()) {
            return std::unexpected(noteFailed(DomainError::malformed()));
        }
        // An id the file rules refuse (one learnt from a hostile server) never becomes a path.
        if (!files_.url(pictureName(id), area)) {
            return std::unexpected(noteFailed(DomainError::storage()));
        }
        if (auto bytes = files_.read(pictureName(id), area)) {
            return Local{std::move(*bytes), std::nullopt};
        }
        if (!entry->mediaID) {
            return std::unexpected(noteFailed(DomainError::storage()));
        }
        return Local{std::nullopt, entry->mediaID};
    };
    auto local = co_await runOn(executor_, std::move(localJob));
    if (!local) {
        co_return std::unexpected(local.error());
    }
    if (local->bytes) {
        co_return std::move(*local->bytes);
    }
    auto file = co_await media_.localFile(*local->mediaID);
    if (!file) {
        co_return std::unexpected(file.error());
    }
    if (sessionChanged(generation)) {
        co_return std::unexpected(NoteFailure(CancellationError{}));
    }
    auto work = [this, id, file = std::move(*file)]() -> NoteResult<std::string> {
        auto bytes = readFileBytes(file);
        if (!bytes) {
            return std::unexpected(noteFailed(DomainError::storage()));
        }
        if (auto written = files_.write(*bytes, pictureName(id), area); !written) {
            return std::unexpected(noteFailure(written.error()));
        }
        return std::move(*bytes);
    };
    co_return co_await runOn(executor_, std::move(work));
}

} // namespace orvi
