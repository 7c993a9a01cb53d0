#include "OrviCore/Live/StickerCodec.h"

#include "OrviCore/Drawing/Shapes.h"
#include "OrviCore/Live/ByteChunks.h"
#include "OrviCore/Live/LivePoints.h"

#include <cmath>

namespace orvi::StickerCodec {

namespace {

LiveWire::StickerPlace place(const LivePlacement& placement) {
    LiveWire::StickerPlace place;
    place.stickerId = placement.stickerId;
    place.imageId = placement.imageId;
    place.center = LivePoints::wire(placement.center);
    place.width = placement.width;
    place.rotationDegrees = placement.rotationDegrees;
    place.aspectRatio = placement.aspectRatio;
    if (const auto& text = placement.text) {
        place.text = LiveWire::PlacedText{text->text, static_cast<uint32_t>(text->font), text->textARGB,
                                          text->backgroundARGB};
    }
    if (const auto& frame = placement.frame) {
        place.frame = LiveWire::ImageFrame{frame->argb, frame->width, frame->corner,
                                           static_cast<uint32_t>(frame->style)};
    }
    if (const auto& shape = placement.shape) {
        place.shape =
            LiveWire::PlacedShape{wire(shape->kind), shape->argb, shape->strokeWidth, shape->corner};
    }
    return place;
}

LiveWire::Envelope::OneOf_Payload payload(const LivePlacement& placement) {
    return place(placement);
}

LiveWire::Envelope::OneOf_Payload payload(const LiveStickerOperation::Withdraw& withdraw) {
    return LiveWire::StickerWithdraw{withdraw.stickerId};
}

std::optional<LivePlacement> decodePlace(const LiveWire::StickerPlace& place) {
    if (!place.center || place.stickerId.empty()) {
        return std::nullopt;
    }
    std::optional<WrittenText> text;
    if (place.text && !place.text->text.empty()) {
        text.emplace(place.text->text, WireTextFont::effective(place.text->font), place.text->textArgb,
                     place.text->backgroundArgb);
    }
    std::optional<PlacedShape> shape;
    if (place.shape) {
        shape = PlacedShape::of(place.shape->kind, place.shape->colorArgb, place.shape->strokeWidth,
                                place.shape->corner);
    }
    if (place.imageId.empty() && !text && !shape) {
        return std::nullopt;
    }
    const bool positive = std::isfinite(place.width) && place.width > 0 && std::isfinite(place.aspectRatio) &&
                          place.aspectRatio > 0;
    if (!positive || !std::isfinite(place.rotationDegrees) || !std::isfinite(place.center->x) ||
        !std::isfinite(place.center->y)) {
        return std::nullopt;
    }
    std::optional<ImageFrame> frame;
    if (place.frame) {
        frame =
            ImageFrame::of(place.frame->argb, place.frame->width, place.frame->corner, place.frame->style);
    }
    return LivePlacement{place.stickerId,
                         place.imageId,
                         NormalizedPoint{place.center->x, place.center->y, std::nullopt, std::nullopt},
                         place.width,
                         place.rotationDegrees,
                         place.aspectRatio,
                         std::move(text),
                         std::move(frame),
                         std::move(shape)};
}

} // namespace

LiveWire::Envelope encode(const LiveStickerOperation& operation, LiveWire::Envelope into) {
    into.payload = std::visit([](const auto& value) { return payload(value); }, operation.value);
    return into;
}

LiveWire::Envelope encode(const LiveImageChunk& chunk, LiveWire::Envelope into) {
    into.payload = LiveWire::StickerImageChunk{chunk.imageId, static_cast<uint32_t>(chunk.index),
                                               static_cast<uint32_t>(chunk.count), chunk.data};
    return into;
}

std::vector<LiveImageChunk> chunks(const std::string& imageId, std::span<const uint8_t> bytes) {
    const int64_t count = ByteChunks::count(static_cast<int64_t>(bytes.size()), chunkBytes);
    std::vector<LiveImageChunk> result;
    result.reserve(static_cast<size_t>(count));
    for (int64_t index = 0; index < count; ++index) {
        const auto piece = ByteChunks::piece(bytes, index, chunkBytes);
        result.push_back(
            LiveImageChunk{imageId, index, count, std::vector<uint8_t>(piece.begin(), piece.end())});
    }
    return result;
}

std::optional<LiveStickerOperation> decode(const LiveWire::Envelope& envelope) {
    if (const auto* place = envelope.payloadAs<LiveWire::StickerPlace>()) {
        auto placement = decodePlace(*place);
        return placement ? std::optional<LiveStickerOperation>(std::move(*placement)) : std::nullopt;
    }
    if (const auto* withdraw = envelope.payloadAs<LiveWire::StickerWithdraw>()) {
        return withdraw->stickerId.empty()
                   ? std::nullopt
                   : std::optional<LiveStickerOperation>(LiveStickerOperation::Withdraw{withdraw->stickerId});
    }
    return std::nullopt;
}

std::optional<LiveImageChunk> decodeChunk(const LiveWire::Envelope& envelope) {
    const auto* chunk = envelope.payloadAs<LiveWire::StickerImageChunk>();
    if (!chunk || chunk->imageId.empty()) {
        return std::nullopt;
    }
    return LiveImageChunk{chunk->imageId, chunk->index, chunk->count, chunk->data};
}

} // namespace orvi::StickerCodec
