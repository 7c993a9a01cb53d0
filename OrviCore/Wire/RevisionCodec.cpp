#include "OrviCore/Wire/RevisionCodec.h"

#include "OrviCore/Drawing/Shapes.h"
#include "OrviCore/Wire/FillContours.h"
#include "OrviCore/Wire/FillRasterSize.h"

#include <algorithm>
#include <cmath>

namespace orvi::RevisionCodec {

namespace {

using RevisionPayload::Refusal;

// The lowest format version that admits each kind of content.
constexpr uint32_t fillVersion = 2;
constexpr uint32_t restyleVersion = 3;
constexpr uint32_t paintOverVersion = 4;
constexpr uint32_t shapeVersion = 5;
constexpr uint32_t versionedGlitterVersion = 6;
constexpr uint32_t recipeVersion = 7;
constexpr uint32_t pictureVersion = 8;

constexpr uint32_t glitterToolNumber = 14;

uint32_t requiredVersion(const Mark& mark) {
    if (const Stroke* stroke = mark.ink()) {
        if (stroke->brushRecipe) {
            return recipeVersion;
        }
        return stroke->tool == DrawingTool::glitter && stroke->brushVersion >= 2 ? versionedGlitterVersion
                                                                                 : 1;
    }
    if (const Sticker* sticker = mark.image()) {
        if (sticker->shape) {
            return shapeVersion;
        }
        return sticker->text ? 1 : pictureVersion;
    }
    if (const Fill* fill = mark.fill()) {
        return fill->paintsOver() ? paintOverVersion : fillVersion;
    }
    return restyleVersion;
}

RevisionWire::Point wirePoint(const NormalizedPoint& point) {
    return {point.x, point.y, point.pressure, point.timeOffsetMillis};
}

NormalizedPoint modelPoint(const RevisionWire::Point& point) {
    return {point.x, point.y, point.pressure, point.timeOffsetMillis};
}

// Contours when they rebuild the very mask, else the mask itself: a reader always recovers it.
RevisionWire::FillOperation::OneOf_Geometry fillGeometry(const Fill& fill) {
    if (auto contours = FillContours::encode(fill.packedMask, fill.gridWidth, fill.gridHeight, true)) {
        const auto rebuilt = FillContours::decode(*contours, fill.gridWidth, fill.gridHeight);
        if (rebuilt && *rebuilt == fill.packedMask) {
            return RevisionWire::FillOperation::ContourDeltas{std::move(*contours)};
        }
    }
    return RevisionWire::FillOperation::PackedMask{fill.packedMask};
}

// Builds the operations of a mark list, numbering pictures and recipes as it goes.
class OperationWriter {
  public:
    std::vector<RevisionWire::Operation> operations;
    std::vector<BrushRecipe> recipes;

    void add(const Mark& mark) {
        if (const Stroke* stroke = mark.ink()) {
            if (stroke->tool != DrawingTool::eraser) {
                operations.push_back({strokeOperation(*stroke)});
            }
        } else if (const Sticker* sticker = mark.image()) {
            operations.push_back({stickerOperation(*sticker)});
        } else if (const Fill* fill = mark.fill()) {
            operations.push_back({RevisionWire::FillOperation{
                fill->fillID, fill->authorUserID, fill->authorDeviceID,
                static_cast<uint32_t>(fill->gridWidth), static_cast<uint32_t>(fill->gridHeight),
                fill->algorithmVersion, fill->colorARGB, fillGeometry(*fill)}});
        } else if (const StyleEdit* edit = mark.restyle()) {
            operations.push_back({RevisionWire::StyleOperation{
                edit->editID, edit->authorUserID, edit->authorDeviceID, edit->targetID, edit->colorARGB}});
        }
    }

  private:
    RevisionWire::StrokeOperation strokeOperation(const Stroke& stroke) {
        RevisionWire::StrokeOperation operation{stroke.strokeID,
                                                stroke.authorUserID,
                                                stroke.authorDeviceID,
                                                revisionNumber(stroke.tool),
                                                stroke.colorARGB,
                                                stroke.width,
                                                {},
                                                stroke.brushVersion,
                                                stroke.glitterColors,
                                                recipeIndex(stroke.brushRecipe)};
        operation.points.reserve(stroke.points.size());
        for (const NormalizedPoint& point : stroke.points) {
            operation.points.push_back(wirePoint(point));
        }
        return operation;
    }

    // 1-based position of an equal recipe in the list, appending it when new; 0 for none.
    uint32_t recipeIndex(const std::optional<BrushRecipe>& recipe) {
        if (!recipe) {
            return 0;
        }
        auto found = std::find(recipes.begin(), recipes.end(), *recipe);
        if (found == recipes.end()) {
            recipes.push_back(*recipe);
            found = recipes.end() - 1;
        }
        return static_cast<uint32_t>(found - recipes.begin()) + 1;
    }

    RevisionWire::Operation::OneOf_Operation stickerOperation(const Sticker& sticker) {
        const RevisionWire::Point center = wirePoint(sticker.center);
        if (const auto& shape = sticker.shape) {
            // A text the sticker may also hold is not written: it is drawn as the shape only.
            return RevisionWire::ShapeOperation{
                sticker.stickerID, sticker.authorUserID,    sticker.authorDeviceID, wire(shape->kind),
                shape->argb,       shape->strokeWidth,      shape->corner,          center,
                sticker.width,     sticker.rotationDegrees, sticker.aspectRatio};
        }
        if (const auto& text = sticker.text) {
            return RevisionWire::TextOperation{sticker.stickerID,
                                               sticker.authorUserID,
                                               sticker.authorDeviceID,
                                               text->text,
                                               RevisionWire::rawValue(text->font),
                                               text->textARGB,
                                               text->backgroundARGB,
                                               center,
                                               sticker.width,
                                               sticker.rotationDegrees,
                                               sticker.aspectRatio};
        }
        std::optional<RevisionWire::ImageFrame> frame;
        if (const auto& modelFrame = sticker.frame) {
            frame = RevisionWire::ImageFrame{modelFrame->argb, modelFrame->width, modelFrame->corner,
                                             RevisionWire::rawValue(modelFrame->style)};
        }
        // The picture itself travels as the part with this number, not by its stored id.
        return RevisionWire::ImageOperation{sticker.stickerID,
                                            sticker.authorUserID,
                                            sticker.authorDeviceID,
                                            nextPartIndex_++,
                                            center,
                                            sticker.width,
                                            sticker.rotationDegrees,
                                            sticker.aspectRatio,
                                            frame};
    }

    uint32_t nextPartIndex_ = 0;
};

bool finitePositive(float value) {
    return std::isfinite(value) && value > 0;
}

using MarkResult = std::expected<std::optional<Mark>, Refusal>;

// Reads the operations of an accepted delta of format version `version`.
class OperationReader {
  public:
    OperationReader(uint32_t version, CanvasAspectRatio canvas, std::vector<BrushRecipe> recipes)
        : version_(version), canvas_(canvas), recipes_(std::move(recipes)) {}

    MarkResult read(const RevisionWire::Operation& operation) const {
        if (!operation.operation) {
            if (version_ >= 2) {
                return std::unexpected(Refusal::unknownOperation());
            }
            return std::nullopt;
        }
        return std::visit([&](const auto& message) { return readCase(message); }, *operation.operation);
    }

  private:
    MarkResult readCase(const RevisionWire::StrokeOperation& operation) const {
        const bool glitter = operation.tool == glitterToolNumber;
        if (glitter && operation.brushVersion >= 2 && version_ < versionedGlitterVersion) {
            return std::unexpected(Refusal::unknownOperation());
        }
        const DrawingTool tool = drawingToolFromRevisionNumber(operation.tool);
        if (!Stroke::validGlitterColors(tool, operation.brushVersion, operation.colorArgb,
                                        operation.glitterColorsArgb)) {
            return std::unexpected(Refusal::unknownOperation());
        }
        std::optional<BrushRecipe> recipe;
        if (operation.brushRecipeIndex > recipes_.size()) {
            return std::unexpected(Refusal::unknownOperation());
        }
        if (operation.brushRecipeIndex >= 1) {
            recipe = recipes_[operation.brushRecipeIndex - 1];
            if (recipe->tool() != tool || recipe->baseVersion != operation.brushVersion) {
                return std::unexpected(Refusal::unknownOperation());
            }
        }
        std::vector<NormalizedPoint> points;
        points.reserve(operation.points.size());
        for (const auto& point : operation.points) {
            points.push_back(modelPoint(point));
        }
        auto stroke = Stroke::make(operation.strokeId, operation.authorUserId, operation.authorDeviceId, tool,
                                   operation.colorArgb, operation.width, std::move(points),
                                   BrushVersion::effective(operation.brushVersion),
                                   operation.glitterColorsArgb, std::move(recipe));
        return stroke ? std::optional(Mark::ink(std::move(*stroke))) : std::nullopt;
    }

    MarkResult readCase(const RevisionWire::ImageOperation& operation) const {
        if (!operation.center) {
            return std::nullopt;
        }
        std::optional<ImageFrame> frame;
        if (const auto& wireFrame = operation.frame) {
            frame = ImageFrame::of(wireFrame->argb, wireFrame->width, wireFrame->corner, wireFrame->style);
        }
        return stickerMark(Sticker::make(operation.imageId, operation.authorUserId, operation.authorDeviceId,
                                         stickerImageID(operation.partIndex), centre(*operation.center),
                                         operation.width, operation.rotationDegrees, operation.aspectRatio,
                                         std::nullopt, frame, std::nullopt));
    }

    MarkResult readCase(const RevisionWire::TextOperation& operation) const {
        if (!operation.center || operation.text.empty()) {
            return std::nullopt;
        }
        WrittenText text(operation.text, WireTextFont::effective(operation.font), operation.textArgb,
                         operation.backgroundArgb);
        return stickerMark(Sticker::make(operation.textId, operation.authorUserId, operation.authorDeviceId,
                                         "", centre(*operation.center), operation.width,
                                         operation.rotationDegrees, operation.aspectRatio, std::move(text),
                                         std::nullopt, std::nullopt));
    }

    MarkResult readCase(const RevisionWire::ShapeOperation& operation) const {
        if (version_ < shapeVersion || !operation.center || operation.kind < 1 || operation.kind > 6 ||
            !finitePositive(operation.strokeWidth) || !finitePositive(operation.aspectRatio) ||
            !finitePositive(operation.width) || !std::isfinite(operation.rotationDegrees) ||
            !std::isfinite(operation.center->x) || !std::isfinite(operation.center->y)) {
            return std::unexpected(Refusal::unknownOperation());
        }
        auto shape =
            PlacedShape::of(operation.kind, operation.colorArgb, operation.strokeWidth, operation.corner);
        auto sticker = Sticker::make(operation.shapeId, operation.authorUserId, operation.authorDeviceId, "",
                                     centre(*operation.center), operation.width, operation.rotationDegrees,
                                     operation.aspectRatio, std::nullopt, std::nullopt, shape);
        if (!shape || !sticker) {
            return std::unexpected(Refusal::unknownOperation());
        }
        return Mark::image(std::move(*sticker));
    }

    MarkResult readCase(const RevisionWire::FillOperation& operation) const {
        auto mask = fillMask(operation);
        if (!mask) {
            return std::unexpected(Refusal::invalidFill());
        }
        auto fill = Fill::make(operation.fillId, operation.authorUserId, operation.authorDeviceId,
                               operation.gridWidth, operation.gridHeight, operation.algorithmVersion,
                               operation.colorArgb, std::move(*mask));
        if (!fill) {
            return std::unexpected(Refusal::invalidFill());
        }
        return Mark::fill(std::move(*fill));
    }

    MarkResult readCase(const RevisionWire::StyleOperation& operation) const {
        auto edit = version_ < restyleVersion
                        ? std::nullopt
                        : StyleEdit::make(operation.editId, operation.authorUserId, operation.authorDeviceId,
                                          operation.targetId, operation.colorArgb);
        if (!edit) {
            return std::unexpected(Refusal::unknownOperation());
        }
        return Mark::restyle(std::move(*edit));
    }

    // The fill's packed mask when the fill passes every rule, else none.
    std::optional<std::vector<uint8_t>> fillMask(const RevisionWire::FillOperation& operation) const {
        const FillRaster::Size grid = FillRaster::size(canvas_);
        if (operation.gridWidth != grid.width || operation.gridHeight != grid.height || !operation.geometry) {
            return std::nullopt;
        }
        std::optional<std::vector<uint8_t>> mask;
        if (const auto* packed = std::get_if<RevisionWire::FillOperation::PackedMask>(&*operation.geometry)) {
            mask = packed->bytes;
        } else {
            mask = FillContours::decode(
                std::get<RevisionWire::FillOperation::ContourDeltas>(*operation.geometry).bytes,
                operation.gridWidth, operation.gridHeight);
        }
        const int64_t cells = int64_t{operation.gridWidth} * operation.gridHeight;
        if (!mask || operation.gridWidth < 1 || operation.gridWidth > Fill::maxDimension ||
            operation.gridHeight < 1 || operation.gridHeight > Fill::maxDimension ||
            !Fill::supportsAlgorithmVersion(operation.algorithmVersion) ||
            mask->size() != static_cast<size_t>((cells + 7) / 8)) {
            return std::nullopt;
        }
        // Bits beyond the last cell must be clear, and some cell must be set.
        const int unusedBits = static_cast<int>((8 - cells % 8) % 8);
        if ((mask->back() & ((1 << unusedBits) - 1)) != 0 ||
            std::all_of(mask->begin(), mask->end(), [](uint8_t byte) { return byte == 0; })) {
            return std::nullopt;
        }
        if (operation.algorithmVersion == Fill::paintOver && version_ < paintOverVersion) {
            return std::nullopt;
        }
        return mask;
    }

    static NormalizedPoint centre(const RevisionWire::Point& point) { return {point.x, point.y, {}, {}}; }

    static MarkResult stickerMark(std::optional<Sticker> sticker) {
        return sticker ? std::optional(Mark::image(std::move(*sticker))) : std::nullopt;
    }

    uint32_t version_;
    CanvasAspectRatio canvas_;
    std::vector<BrushRecipe> recipes_;
};

} // namespace

uint32_t formatVersion(const std::vector<Mark>& marks) {
    uint32_t version = 1;
    for (const Mark& mark : marks) {
        version = std::max(version, requiredVersion(mark));
    }
    return version;
}

std::string stickerImageID(uint32_t partIndex) {
    return "sticker-" + std::to_string(partIndex);
}

std::vector<uint8_t> encode(CanvasAspectRatio aspectRatio, const std::vector<Mark>& marks) {
    OperationWriter writer;
    for (const Mark& mark : marks) {
        writer.add(mark);
    }
    std::vector<std::string> recipesJson;
    recipesJson.reserve(writer.recipes.size());
    for (const BrushRecipe& recipe : writer.recipes) {
        recipesJson.push_back(recipe.json());
    }
    const RevisionWire::CanvasAspectRatio canvas{static_cast<uint32_t>(aspectRatio.width),
                                                 static_cast<uint32_t>(aspectRatio.height)};
    return RevisionPayload::encode(canvas, std::move(writer.operations), formatVersion(marks),
                                   std::move(recipesJson));
}

std::expected<DecodedRevision, RevisionPayload::Refusal> decode(std::span<const uint8_t> bytes) {
    const auto delta = RevisionPayload::decode(bytes);
    if (!delta) {
        return std::unexpected(delta.error());
    }
    const uint32_t version = delta->formatVersion;
    if (delta->operations.size() < delta->brushRecipesJson.size()) {
        return std::unexpected(Refusal::unknownOperation());
    }
    std::vector<BrushRecipe> recipes;
    for (const std::string& text : delta->brushRecipesJson) {
        auto recipe = text.size() > BrushRecipe::maxJsonBytes ? std::nullopt : BrushRecipe::decode(text);
        if (!recipe) {
            return std::unexpected(Refusal::unknownOperation());
        }
        recipes.push_back(std::move(*recipe));
    }
    if (!recipes.empty() && version < recipeVersion) {
        return std::unexpected(Refusal::unknownOperation());
    }

    const CanvasAspectRatio canvas{delta->canvas->width, delta->canvas->height};
    const OperationReader reader(version, canvas, std::move(recipes));
    DecodedRevision revision{canvas, {}};
    revision.marks.reserve(delta->operations.size());
    for (const auto& operation : delta->operations) {
        auto mark = reader.read(operation);
        if (!mark) {
            return std::unexpected(mark.error());
        }
        if (*mark) {
            revision.marks.push_back(std::move(**mark));
        }
    }
    return revision;
}

} // namespace orvi::RevisionCodec
