#pragma once

#include "Orvi/Store/Storage.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orvi {

// Where a canvas keeps its unfinished drawing between visits, with the composite picture written
// when the user leaves keeping it.
class CanvasDrafts {
  public:
    virtual ~CanvasDrafts() = default;

    // The row saved under `key`, if any.
    virtual StoreTask<std::optional<DraftRecord>> saved(std::string key) = 0;
    // Replaces the draft stored under `key`.
    virtual StoreTask<void> save(DrawingDraft draft, std::string key) = 0;
    // Removes the draft of `key`, then its composite picture; a failed removal of the row keeps both.
    virtual StoreTask<void> remove(std::string key) = 0;
    virtual StoreTask<void> saveComposite(std::string png, std::string key) = 0;
    // The composite picture of `key` when it exists.
    virtual std::optional<std::filesystem::path> compositeURL(const std::string& key) const = 0;
};

} // namespace orvi
