#pragma once

#include "Orvi/Canvas/Ports/CanvasDrafts.h"
#include "Orvi/Store/FileStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace orvi {

// Drafts as rows of the local database, one per key, holding the encoded draft envelope; their
// composite pictures as PNG files in the previews area. The store and the file areas outlive it.
class StoredCanvasDrafts : public CanvasDrafts {
  public:
    using Clock = std::function<int64_t()>;

    // By default saves are stamped with the current time in epoch milliseconds.
    StoredCanvasDrafts(Storage& storage, const FileStore& files, Clock now = epochMilliseconds);

    StoreTask<std::optional<DraftRecord>> saved(std::string key) override;
    // The drafts saved under those keys, decoded, in one read; a key without a row, or whose row does
    // not decode, has none.
    StoreTask<std::map<std::string, DrawingDraft>> savedDrafts(std::vector<std::string> keys);
    StoreTask<void> save(DrawingDraft draft, std::string key) override;
    StoreTask<void> remove(std::string key) override;
    StoreTask<void> saveComposite(std::string png, std::string key) override;
    std::optional<std::filesystem::path> compositeURL(const std::string& key) const override;

    // "draft-" + the key with every character but a-z, A-Z, 0-9 and "-" made "_" (one per Unicode
    // scalar) + "-composite.png".
    static std::string compositeName(std::string_view key);
    static int64_t epochMilliseconds();

  private:
    Storage& storage_;
    const FileStore& files_;
    Clock now_;
};

} // namespace orvi
