#pragma once

#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// The saved-draft file: one compact JSON document holding everything of a draft but its redo log
// and an erase gesture in progress.
struct DraftEnvelope {
    // Written into every document; the highest version a reader accepts.
    static constexpr int64_t currentVersion = 8;

    // Fails, with no bytes, when the draft holds a NaN or infinite number or an undo log nested deeper
    // than a reader accepts.
    static json::Result<std::string> encode(const DrawingDraft& draft);
    // None for anything that is not a readable document of version 8 or lower.
    static std::optional<DrawingDraft> decode(std::string_view bytes);
    // The same, with the reason a document is refused.
    static json::Result<DrawingDraft> read(std::string_view bytes);

  private:
    static json::Result<DrawingDraft> readDocument(const json::Reader& envelope);
};

} // namespace orvi
