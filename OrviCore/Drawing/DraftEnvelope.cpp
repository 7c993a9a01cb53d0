#include "OrviCore/Drawing/DraftEnvelope.h"

#include "OrviCore/Drawing/DraftRecords.h"
#include "OrviCore/Drawing/DraftUndoLog.h"

namespace orvi {

namespace {

constexpr DraftRecords::MarkListKeys pendingKeys{"pending",       "pendingStickers", "pendingFills",
                                                 "pendingStyles", "editOrder",       true};
constexpr DraftRecords::MarkListKeys committedKeys{"committed", "committedStickers", "committedFills",
                                                   "committedStyles", "committedOrder"};
constexpr DraftRecords::MarkListKeys clearedKeys{"clearedStrokes", "clearedStickers", "clearedFills",
                                                 "clearedStyles", "clearedOrder"};

CanvasBackground readBackground(const json::Reader& envelope) {
    const json::Reader photo = envelope["background"];
    std::optional<CanvasPhoto> read;
    if (photo.present()) {
        auto photoID = photo["photoId"].get<std::string>();
        const auto widthPx = photo["widthPx"].get<int64_t>();
        const auto heightPx = photo["heightPx"].get<int64_t>();
        const bool isPaper = photo["isPaper"].getOr<bool>(false);
        read = CanvasPhoto::make(std::move(photoID), widthPx, heightPx, isPaper);
    }
    const auto colour = envelope["backgroundColour"].optional<int32_t>();
    if (read) {
        return CanvasBackground::photo(*std::move(read));
    }
    return colour ? CanvasBackground::colour(static_cast<uint32_t>(*colour)) : CanvasBackground::blank();
}

} // namespace

json::Result<std::string> DraftEnvelope::encode(const DrawingDraft& draft) {
    if (DraftUndoLog::nestsTooDeeply(draft.undoLog())) {
        return std::unexpected(
            json::Error{json::Error::Kind::invalid, "undoLog", std::string(DraftUndoLog::nestedTooDeeply)});
    }
    json::Value envelope = json::Value::object();
    envelope["version"] = currentVersion;
    const CanvasAspectRatio aspect = draft.aspectRatio();
    envelope["aspectWidth"] = aspect.width;
    envelope["aspectHeight"] = aspect.height;
    if (const auto colour = draft.background.colour()) {
        envelope["backgroundColour"] = DraftRecords::colour(*colour);
    } else if (const CanvasPhoto* photo = draft.background.photo()) {
        envelope["background"] = {{"photoId", photo->photoID},
                                  {"widthPx", photo->widthPx},
                                  {"heightPx", photo->heightPx},
                                  {"isPaper", photo->isPaper}};
    }
    json::putOptional(envelope, "liveSessionId", draft.liveSessionID);
    json::putOptional(envelope, "roomId", draft.roomID);
    DraftRecords::writeMarkList(envelope, pendingKeys, draft.pending());
    DraftRecords::writeMarkList(envelope, committedKeys, draft.committed);
    const auto& cleared = draft.cleared();
    DraftRecords::writeMarkList(envelope, clearedKeys, cleared ? cleared->marks : std::vector<Mark>{});
    if (cleared) {
        json::putOptional(envelope, "clearedLiveSessionId", cleared->liveSessionID);
        json::putOptional(envelope, "clearedRoomId", cleared->roomID);
    }
    envelope["undoLog"] = DraftUndoLog::write(draft.undoLog());
    envelope["dismissed"] = DraftRecords::sortedIDs(draft.dismissed());
    envelope["sealed"] = DraftRecords::sortedIDs(draft.sealed());
    return json::dump(envelope);
}

std::optional<DrawingDraft> DraftEnvelope::decode(std::string_view bytes) {
    auto draft = read(bytes);
    return draft ? std::optional(*std::move(draft)) : std::nullopt;
}

json::Result<DrawingDraft> DraftEnvelope::read(std::string_view bytes) {
    const auto document = json::parse(bytes);
    if (!document) {
        return std::unexpected(document.error());
    }
    const json::Reader envelope(*document);
    if (!document->is_object()) {
        envelope.fail(json::Error::Kind::wrongType, "expected an object");
        return std::unexpected(*envelope.error());
    }
    const auto version = envelope["version"].getOr<int64_t>(currentVersion);
    if (!envelope.failed() && version > currentVersion) {
        envelope["version"].fail(json::Error::Kind::invalid, "unsupported draft version");
    }
    envelope["aspectWidth"].get<int64_t>();
    envelope["aspectHeight"].get<int64_t>();
    CanvasBackground background = readBackground(envelope);
    std::vector<Mark> pending = DraftRecords::readMarkList(envelope, pendingKeys);
    std::vector<Mark> committed = DraftRecords::readMarkList(envelope, committedKeys);
    std::vector<DraftEdit> undoLog = DraftUndoLog::read(envelope["undoLog"], pending);
    auto liveSessionID = envelope["liveSessionId"].optional<std::string>();
    auto roomID = envelope["roomId"].optional<std::string>();
    std::optional<ClearedContribution> cleared;
    std::vector<Mark> clearedMarks = DraftRecords::readMarkList(envelope, clearedKeys);
    auto clearedLiveSessionID = envelope["clearedLiveSessionId"].optional<std::string>();
    auto clearedRoomID = envelope["clearedRoomId"].optional<std::string>();
    if (DraftRecords::storedRecords(envelope, clearedKeys) > 0) {
        cleared = ClearedContribution{std::move(clearedMarks), std::move(clearedLiveSessionID),
                                      std::move(clearedRoomID)};
    }
    IdSet dismissed = DraftRecords::readIDs(envelope["dismissed"]);
    IdSet sealed = DraftRecords::readIDs(envelope["sealed"]);
    DrawingDraft draft(std::move(background), std::move(committed), std::move(pending), std::move(undoLog),
                       std::move(liveSessionID), std::move(roomID), std::move(dismissed), std::move(sealed));
    draft.cleared_ = std::move(cleared);
    return envelope.finish(std::move(draft));
}

} // namespace orvi
