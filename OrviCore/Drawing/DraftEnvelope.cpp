#include "OrviCore/Drawing/DraftEnvelope.h"

#include "OrviCore/Drawing/DraftRecords.h"
#include "OrviCore/Drawing/DraftUndoLog.h"
#include "OrviCore/Json/FastDocument.h"
#include "OrviCore/Json/TextWriter.h"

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
    // Written as the reader's key order has it; the writer puts the members in byte order.
    json::TextWriter out;
    out.beginObject();
    out.member("version", currentVersion);
    const CanvasAspectRatio aspect = draft.aspectRatio();
    out.member("aspectWidth", aspect.width);
    out.member("aspectHeight", aspect.height);
    if (const auto colour = draft.background.colour()) {
        out.member("backgroundColour", json::signedColor(*colour));
    } else if (const CanvasPhoto* photo = draft.background.photo()) {
        out.key("background");
        out.beginObject();
        out.member("heightPx", photo->heightPx);
        out.member("isPaper", photo->isPaper);
        out.member("photoId", photo->photoID);
        out.member("widthPx", photo->widthPx);
        out.endObject();
    }
    out.optionalMember("liveSessionId", draft.liveSessionID);
    out.optionalMember("roomId", draft.roomID);
    DraftRecords::writeMarkList(out, pendingKeys, draft.pending());
    DraftRecords::writeMarkList(out, committedKeys, draft.committed);
    const auto& cleared = draft.cleared();
    static const std::vector<Mark> noMarks;
    DraftRecords::writeMarkList(out, clearedKeys, cleared ? cleared->marks : noMarks);
    if (cleared) {
        out.optionalMember("clearedLiveSessionId", cleared->liveSessionID);
        out.optionalMember("clearedRoomId", cleared->roomID);
    }
    out.key("undoLog");
    DraftUndoLog::write(out, draft.undoLog());
    DraftRecords::writeSortedIDs(out, "dismissed", draft.dismissed());
    DraftRecords::writeSortedIDs(out, "sealed", draft.sealed());
    out.endObject();
    return std::move(out).finish();
}

std::optional<DrawingDraft> DraftEnvelope::decode(std::string_view bytes) {
    auto draft = read(bytes);
    return draft ? std::optional(*std::move(draft)) : std::nullopt;
}

json::Result<DrawingDraft> DraftEnvelope::read(std::string_view bytes) {
    // A document that reads well reads the same either way; one that does not is read again by the
    // strict parser, whose reader names the exact problem.
    if (const auto fast = json::FastDocument::parse(bytes)) {
        if (auto draft = readDocument(json::Reader(*fast))) {
            return draft;
        }
    }
    const auto document = json::parse(bytes);
    if (!document) {
        return std::unexpected(document.error());
    }
    return readDocument(json::Reader(*document));
}

json::Result<DrawingDraft> DraftEnvelope::readDocument(const json::Reader& envelope) {
    if (!envelope.isObject()) {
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
