#include "OrviCore/Drawing/DraftEnvelope.h"

#include "OrviCore/Drawing/DraftRecords.h"
#include "OrviCore/Drawing/DraftUndoLog.h"
#include "OrviCore/Json/FastDocument.h"
#include "OrviCore/Json/TextWriter.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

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

// About the length of the draft's text, a little over rather than under: a point takes some 60
// characters and a fill's mask a third more than its bytes.
size_t expectedLength(const DrawingDraft& draft) {
    size_t length = 4096;
    const auto add = [&length](const MarkList& marks) {
        for (const Mark& mark : marks) {
            length += 512;
            if (const Stroke* stroke = mark.ink()) {
                length += stroke->points.size() * 72;
            } else if (const Fill* fill = mark.fill()) {
                length += fill->packedMask.size() / 3 * 4;
            }
        }
    };
    add(draft.pending());
    add(draft.committed);
    if (draft.cleared()) {
        add(draft.cleared()->marks);
    }
    return length;
}

} // namespace

json::Result<std::string> DraftEnvelope::encode(const DrawingDraft& draft) {
    if (DraftUndoLog::nestsTooDeeply(draft.undoLog())) {
        return std::unexpected(
            json::Error{json::Error::Kind::invalid, "undoLog", std::string(DraftUndoLog::nestedTooDeeply)});
    }
    const CanvasAspectRatio aspect = draft.aspectRatio();
    std::vector<json::Member> members{
        {"version", [](json::Sink& out) { out.integer(currentVersion); }},
        {"aspectWidth", [&aspect](json::Sink& out) { out.integer(aspect.width); }},
        {"aspectHeight", [&aspect](json::Sink& out) { out.integer(aspect.height); }},
        {"undoLog", [&draft](json::Sink& out) { DraftUndoLog::write(out, draft.undoLog()); }},
        {"dismissed", [&draft](json::Sink& out) { DraftRecords::writeSortedIDs(out, draft.dismissed()); }},
        {"sealed", [&draft](json::Sink& out) { DraftRecords::writeSortedIDs(out, draft.sealed()); }},
    };
    const auto optionalText = [&members](std::string_view key, const std::optional<std::string>& text) {
        if (text) {
            members.push_back({key, [&text](json::Sink& out) { out.string(*text); }});
        }
    };
    if (const auto colour = draft.background.colour()) {
        members.push_back({"backgroundColour",
                           [argb = *colour](json::Sink& out) { out.integer(json::signedColor(argb)); }});
    } else if (const CanvasPhoto* photo = draft.background.photo()) {
        members.push_back({"background", [photo](json::Sink& out) {
                               out.beginObject();
                               out.member("heightPx", photo->heightPx);
                               out.member("isPaper", photo->isPaper);
                               out.member("photoId", photo->photoID);
                               out.member("widthPx", photo->widthPx);
                               out.endObject();
                           }});
    }
    optionalText("liveSessionId", draft.liveSessionID);
    optionalText("roomId", draft.roomID);
    const auto& cleared = draft.cleared();
    static const MarkList noMarks;
    for (const auto& [keys, marks] :
         {std::pair(&pendingKeys, &draft.pending()), std::pair(&committedKeys, &draft.committed),
          std::pair(&clearedKeys, cleared ? &cleared->marks : &noMarks)}) {
        std::ranges::move(DraftRecords::markListMembers(*keys, *marks), std::back_inserter(members));
    }
    if (cleared) {
        optionalText("clearedLiveSessionId", cleared->liveSessionID);
        optionalText("clearedRoomId", cleared->roomID);
    }
    json::TextWriter out(expectedLength(draft));
    out.beginObject();
    json::writeInKeyOrder(out, members);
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
