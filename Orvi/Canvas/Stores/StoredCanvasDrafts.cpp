#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"

#include "Orvi/Store/StoreValues.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

#include <QThreadPool>

#include <chrono>

namespace orvi {

namespace {

bool keptInName(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9') || character == '-';
}

// A byte that continues a UTF-8 sequence; a scalar is its lead byte and these.
bool continuesScalar(char character) {
    return (static_cast<unsigned char>(character) & 0xC0) == 0x80;
}

} // namespace

StoredCanvasDrafts::StoredCanvasDrafts(Storage& storage, const FileStore& files, Clock now)
    : storage_(storage), files_(files), now_(std::move(now)) {}

StoreTask<std::map<std::string, DrawingDraft>>
StoredCanvasDrafts::savedDrafts(std::vector<std::string> keys) {
    return storage_.perform([keys = std::move(keys)](SQLiteConnection& db) {
        using Found = std::pair<std::string, DrawingDraft>;
        // The keys travel as one JSON list, never spliced into the statement. The list leads the join,
        // so that each key is one look-up in the key's index, with no set of the keys built first; a
        // key listed twice finds its row twice, and the map keeps one. Each payload is decoded here,
        // from the bytes SQLite holds: none is copied, and the caller's thread, often the GUI's, only
        // takes the drafts.
        auto found = StoreValues::rowsOf(
            db,
            "SELECT draft.draftKey, draft.payload FROM json_each(?) AS wanted "
            "CROSS JOIN DrawingDraft AS draft ON draft.draftKey = wanted.value",
            [](const SQLiteStatement& row) -> std::optional<Found> {
                auto key = row.text(0);
                const auto payload = row.blobBytes(1);
                auto draft = payload ? DraftEnvelope::decode(*payload) : std::nullopt;
                if (!key || !draft) {
                    return std::nullopt;
                }
                return Found{std::move(*key), std::move(*draft)};
            },
            StoreValues::jsonList(keys));
        return StoreValues::mapped(std::move(found), [](std::vector<Found> drafts) {
            return std::map<std::string, DrawingDraft>(std::make_move_iterator(drafts.begin()),
                                                       std::make_move_iterator(drafts.end()));
        });
    });
}

int64_t StoredCanvasDrafts::epochMilliseconds() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int64_t>(std::chrono::duration<double>(sinceEpoch).count() * 1000);
}

std::string StoredCanvasDrafts::compositeName(std::string_view key) {
    std::string name = "draft-";
    for (char character : key) {
        if (keptInName(character)) {
            name += character;
        } else if (!continuesScalar(character)) {
            name += '_';
        }
    }
    return name + "-composite.png";
}

StoreTask<std::optional<DraftRecord>> StoredCanvasDrafts::saved(std::string key) {
    return storage_.draft(std::move(key));
}

StoreTask<void> StoredCanvasDrafts::save(DrawingDraft draft, std::string key) {
    auto payload = DraftEnvelope::encode(draft);
    if (!payload) {
        co_return std::unexpected(StorageError::failed("draft encoding"));
    }
    auto record = DraftRecord{std::move(key), std::move(*payload), now_()};
    co_return co_await storage_.saveDraft(std::move(record));
}

StoreTask<void> StoredCanvasDrafts::remove(std::string key) {
    auto removed = co_await storage_.removeDraft(key);
    if (!removed) {
        co_return removed;
    }
    auto removal = [this, name = compositeName(key)] {
        return files_.remove(name, FileStore::Area::previews);
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(removal));
}

StoreTask<void> StoredCanvasDrafts::saveComposite(std::string png, std::string key) {
    auto writing = [this, png = std::move(png), name = compositeName(key)] {
        return files_.write(png, name, FileStore::Area::previews);
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(writing));
}

std::optional<std::filesystem::path> StoredCanvasDrafts::compositeURL(const std::string& key) const {
    auto name = compositeName(key);
    if (!files_.exists(name, FileStore::Area::previews)) {
        return std::nullopt;
    }
    auto url = files_.url(name, FileStore::Area::previews);
    return url ? std::optional(*url) : std::nullopt;
}

} // namespace orvi
