#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"

#include "Orvi/API/Bodies/StickerBodies.h"
#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/RunOn.h"

#include <algorithm>
#include <set>

// The synchronisation pass: what changed here is sent first, in index order, then the server's list is
// taken in page by page. The first failure ends the pass; what was written before it stays.
namespace orvi {

namespace {

NoteFailure cancelled() {
    return CancellationError{};
}

} // namespace

struct StickerLibraryStore::Pass {
    Latch ended;
    std::optional<NoteResult<void>> outcome;
};

std::shared_ptr<StickerLibraryStore::Pass> StickerLibraryStore::passUnderWay() {
    if (syncing_) {
        return syncing_;
    }
    auto pass = std::make_shared<Pass>();
    syncing_ = pass;
    passes_.start(runPass(pass));
    return pass;
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::sync() {
    const auto pass = passUnderWay();
    co_await pass->ended.wait();
    co_return NoteResult<void>(*pass->outcome);
}

// Its own task, so that no caller's cancellation stops it.
QCoro::Task<> StickerLibraryStore::runPass(std::shared_ptr<Pass> pass) {
    auto outcome = co_await runSync();
    pass->outcome = std::move(outcome);
    if (syncing_ == pass) {
        syncing_.reset();
    }
    pass->ended.open();
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::runSync() {
    const uint64_t generation = context_.generation();
    auto index = co_await readIndex();
    if (!index) {
        co_return std::unexpected(index.error());
    }
    std::vector<std::string> pending;
    for (const auto& entry : *index) {
        if (entry.pending) {
            pending.push_back(entry.id);
        }
    }
    for (auto& id : pending) {
        if (sessionChanged(generation)) {
            co_return std::unexpected(cancelled());
        }
        auto currentJob = [this, id]() -> NoteResult<std::optional<SavedStickerEntry>> {
            auto index = loadIndex();
            if (!index) {
                return std::unexpected(index.error());
            }
            const auto entry = std::ranges::find_if(
                *index, [&id](const auto& entry) { return entry.id == id && entry.pending; });
            return entry == index->end() ? std::nullopt : std::optional(*entry);
        };
        auto current = co_await runOn(executor_, std::move(currentJob));
        if (!current) {
            co_return std::unexpected(current.error());
        }
        if (!*current) {
            continue; // settled meanwhile
        }
        auto sent = co_await send(std::move(**current), generation);
        if (!sent) {
            co_return sent;
        }
    }
    co_return co_await takeIn(generation);
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::send(SavedStickerEntry entry, uint64_t generation) {
    const auto settle = [this, id = entry.id] {
        return changeFirst(id, [](SavedStickerEntry& entry) {
            entry.pending = false;
            return true;
        });
    };
    if (entry.deleted) {
        if (entry.mediaID) {
            auto endpoint = Endpoint::deleteSticker(entry.id);
            CancellationToken token = context_.cancellation;
            auto removed = co_await context_.api.send(std::move(endpoint), std::move(token));
            // A sticker the server does not know is as removed as it gets.
            const auto* refused = removed ? nullptr : std::get_if<APIError::Service>(&removed.error().value);
            if (!removed && !(refused && refused->status == 404)) {
                co_return std::unexpected(noteFailure(removed.error()));
            }
        }
        if (sessionChanged(generation)) {
            co_return std::unexpected(cancelled());
        }
        co_return co_await runOn(executor_, settle);
    }
    auto mediaID = entry.mediaID;
    if (!mediaID) {
        auto pictureJob = [this, id = entry.id]() -> NoteResult<std::optional<std::string>> {
            auto bytes = files_.read(id + ".png", area);
            if (bytes) {
                return std::move(*bytes);
            }
            if (!std::holds_alternative<StorageError::FileMissing>(bytes.error().value)) {
                return std::unexpected(noteFailure(bytes.error()));
            }
            // Neither picture nor upload: nothing can ever be sent, so it is settled as gone rather
            // than failing every pass at its turn.
            auto settled = changeFirst(id, [](SavedStickerEntry& entry) {
                entry.deleted = true;
                entry.pending = false;
                return true;
            });
            if (!settled) {
                return std::unexpected(settled.error());
            }
            return std::nullopt;
        };
        auto picture = co_await runOn(executor_, std::move(pictureJob));
        if (!picture) {
            co_return std::unexpected(picture.error());
        }
        if (!*picture) {
            co_return {};
        }
        auto folder = files_.disposableRoot() / uploadFolderName;
        auto uploaded =
            co_await media_.upload(std::move(**picture), entry.width, entry.height, std::move(folder), false);
        if (!uploaded) {
            co_return std::unexpected(uploaded.error());
        }
        if (sessionChanged(generation)) {
            co_return std::unexpected(cancelled());
        }
        auto recordedJob = [this, id = entry.id, media = *uploaded] {
            return changeFirst(id, [&media](SavedStickerEntry& entry) {
                entry.mediaID = media;
                return true;
            });
        };
        auto recorded = co_await runOn(executor_, std::move(recordedJob));
        if (!recorded) {
            co_return recorded;
        }
        mediaID = std::move(*uploaded);
    }
    co_return co_await save(std::move(entry.id), std::move(*mediaID), generation);
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::save(std::string id, std::string mediaID,
                                                        uint64_t generation) {
    auto currentJob = [this, id] { return findFirst(id); };
    auto current = co_await runOn(executor_, std::move(currentJob));
    if (!current) {
        co_return std::unexpected(current.error());
    }
    if (*current && (*current)->deleted) {
        co_return {}; // its removal goes out with the next pass
    }
    auto endpoint = Endpoint::saveSticker(id, mediaID);
    if (!endpoint) {
        co_return std::unexpected(noteFailure(endpoint.error()));
    }
    CancellationToken token = context_.cancellation;
    auto saved = co_await context_.api.send<api::SavedStickerDTO>(std::move(*endpoint), std::move(token));
    if (!saved) {
        co_return std::unexpected(noteFailure(saved.error()));
    }
    if (sessionChanged(generation)) {
        co_return std::unexpected(cancelled());
    }
    auto work = [this, id, deleted = saved->deletedAt.has_value()] {
        return changeFirst(id, [deleted](SavedStickerEntry& entry) {
            if (entry.deleted) {
                return false; // deleted meanwhile: the removal is still to be sent
            }
            entry.deleted = deleted;
            entry.pending = false;
            return true;
        });
    };
    co_return co_await runOn(executor_, std::move(work));
}

QCoro::Task<NoteResult<void>> StickerLibraryStore::takeIn(uint64_t generation) {
    std::optional<std::string> cursor;
    std::set<std::string> used;
    while (true) {
        auto endpoint = Endpoint::stickerLibrary(cursor);
        CancellationToken token = context_.cancellation;
        auto page =
            co_await context_.api.send<api::StickerLibraryPageDTO>(std::move(endpoint), std::move(token));
        if (!page) {
            co_return std::unexpected(noteFailure(page.error()));
        }
        if (sessionChanged(generation)) {
            co_return std::unexpected(cancelled());
        }
        auto mergedJob = [this, stickers = std::move(page->stickers)]() -> NoteResult<void> {
            auto index = loadIndex();
            if (!index) {
                return std::unexpected(index.error());
            }
            for (const auto& sticker : stickers) {
                const auto entry = std::ranges::find(*index, sticker.stickerId, &SavedStickerEntry::id);
                if (entry == index->end()) {
                    index->push_back({.id = sticker.stickerId,
                                      .mediaID = sticker.mediaId,
                                      .createdAt = sticker.createdAt,
                                      .deleted = sticker.deletedAt.has_value()});
                } else if (!entry->pending) {
                    entry->deleted = sticker.deletedAt.has_value();
                }
            }
            return storeIndex(*index);
        };
        auto merged = co_await runOn(executor_, std::move(mergedJob));
        if (!merged) {
            co_return merged;
        }
        if (!page->nextCursor) {
            co_return {};
        }
        // A server that hands out a cursor twice would keep the pass going for ever.
        if (!used.insert(*page->nextCursor).second) {
            co_return std::unexpected(noteFailed(DomainError::malformed()));
        }
        cursor = std::move(page->nextCursor);
    }
}

} // namespace orvi
