#include "OrviCore/Drawing/DraftRecords.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Json/Base64.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace orvi::DraftRecords {

namespace {

constexpr std::array<EditKind, 4> editKinds{EditKind::stroke, EditKind::sticker, EditKind::fill,
                                            EditKind::style};

std::string_view kindName(EditKind kind) {
    switch (kind) {
    case EditKind::stroke:
        return "STROKE";
    case EditKind::sticker:
        return "STICKER";
    case EditKind::fill:
        return "FILL";
    case EditKind::style:
        break;
    }
    return "STYLE";
}

std::string asciiCased(std::string_view text, char from, char to) {
    std::string cased(text);
    std::ranges::transform(cased, cased.begin(), [from, to](char c) {
        return c >= from && c <= from + ('z' - 'a') ? static_cast<char>(c - from + to) : c;
    });
    return cased;
}

std::string upperCased(std::string_view text) {
    return asciiCased(text, 'a', 'A');
}

std::string lowerCased(std::string_view text) {
    return asciiCased(text, 'A', 'a');
}

std::optional<uint32_t> readOptionalColour(const json::Reader& value) {
    const auto raw = value.optional<int32_t>();
    return raw ? std::optional(static_cast<uint32_t>(*raw)) : std::nullopt;
}

template <class T, class Write> json::Value array(const std::vector<T>& payloads, Write write) {
    json::Value records = json::Value::array();
    for (const T& payload : payloads) {
        records.push_back(write(payload));
    }
    return records;
}

// The records of an array that the model accepts, in array order.
template <class T>
std::vector<T> readAccepted(const json::Reader& array, bool required,
                            std::optional<T> (*read)(const json::Reader&)) {
    std::vector<T> payloads;
    for (const json::Reader& record : required ? array.elements() : elementsOrEmpty(array)) {
        if (auto payload = read(record)) {
            payloads.push_back(*std::move(payload));
        }
    }
    return payloads;
}

// A required record that is missing is reported where it should be, not at its first key.
void require(const json::Reader& record) {
    if (!record.present()) {
        record.fail(json::Error::Kind::missing, "required record is missing");
    }
}

json::Value point(const NormalizedPoint& point) {
    json::Value record = json::Value::object();
    record["x"] = json::number(point.x);
    record["y"] = json::number(point.y);
    json::putOptional(record, "pressure", point.pressure);
    if (point.timeOffsetMillis) {
        record["t"] = static_cast<int32_t>(*point.timeOffsetMillis);
    }
    return record;
}

NormalizedPoint readPoint(const json::Reader& record) {
    require(record);
    NormalizedPoint point;
    point.x = record["x"].get<float>();
    point.y = record["y"].get<float>();
    point.pressure = record["pressure"].optional<float>();
    if (const auto t = record["t"].optional<int32_t>()) {
        point.timeOffsetMillis = static_cast<uint32_t>(std::max<int32_t>(*t, 0));
    }
    return point;
}

std::optional<WrittenText> readText(const json::Reader& record) {
    if (!record.present()) {
        return std::nullopt;
    }
    auto words = record["text"].get<std::string>();
    const auto fontName = record["font"].get<std::string>();
    const uint32_t textARGB = readColour(record["textArgb"]);
    const auto backgroundARGB = readOptionalColour(record["backgroundArgb"]);
    RevisionWire::TextFont font = RevisionWire::TextFont::classic;
    for (const RevisionWire::TextFont candidate : RevisionWire::allCases<RevisionWire::TextFont>()) {
        if (candidate != RevisionWire::TextFont::unspecified &&
            RevisionWire::androidName(candidate) == fontName) {
            font = candidate;
        }
    }
    return WrittenText(std::move(words), font, textARGB, backgroundARGB);
}

std::optional<ImageFrame> readFrame(const json::Reader& record) {
    if (!record.present()) {
        return std::nullopt;
    }
    const auto argb = readOptionalColour(record["argb"]);
    const float width = record["width"].get<float>();
    const float corner = record["corner"].get<float>();
    const auto style = record["style"].optional<std::string>();
    const auto named = style ? RevisionWire::frameStyleNamed(*style) : std::nullopt;
    return ImageFrame::of(argb, width, corner,
                          RevisionWire::rawValue(named.value_or(RevisionWire::FrameStyle::plain)));
}

std::optional<PlacedShape> readShape(const json::Reader& record) {
    if (!record.present()) {
        return std::nullopt;
    }
    const auto name = record["kind"].get<std::string>();
    const uint32_t argb = readColour(record["argb"]);
    const float strokeWidth = record["strokeWidth"].get<float>();
    const float corner = record["corner"].getOr<float>(0);
    const auto kind =
        caseNamed(allShapeKinds, name, [](ShapeKind candidate) { return upperCased(rawValue(candidate)); });
    if (!kind) {
        return std::nullopt;
    }
    return PlacedShape::make(*kind, argb, strokeWidth, corner);
}

} // namespace

std::vector<json::Reader> elementsOrEmpty(const json::Reader& array) {
    return array.optionalElements().value_or(std::vector<json::Reader>{});
}

json::Value sortedIDs(const std::unordered_set<std::string>& ids) {
    std::vector<std::string> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    return sorted;
}

std::unordered_set<std::string> readIDs(const json::Reader& array) {
    std::unordered_set<std::string> ids;
    for (const json::Reader& value : elementsOrEmpty(array)) {
        ids.insert(value.get<std::string>());
    }
    return ids;
}

json::Value colour(uint32_t argb) {
    return static_cast<int32_t>(argb);
}

uint32_t readColour(const json::Reader& value) {
    return static_cast<uint32_t>(value.get<int32_t>());
}

json::Value stroke(const Stroke& stroke) {
    json::Value record = json::Value::object();
    record["strokeId"] = stroke.strokeID;
    record["authorUserId"] = stroke.authorUserID;
    record["authorDeviceId"] = stroke.authorDeviceID;
    record["tool"] = upperCased(rawValue(stroke.tool));
    record["colorArgb"] = colour(stroke.colorARGB);
    record["width"] = json::number(stroke.width);
    record["points"] = array(stroke.points, &point);
    record["brushVersion"] = stroke.brushVersion;
    record["glitterColors"] = array(stroke.glitterColors, &colour);
    if (stroke.brushRecipe) {
        record["brushRecipe"] = stroke.brushRecipe->toJson();
    }
    return record;
}

std::optional<Stroke> readStroke(const json::Reader& record) {
    require(record);
    auto strokeID = record["strokeId"].get<std::string>();
    auto authorUserID = record["authorUserId"].get<std::string>();
    auto authorDeviceID = record["authorDeviceId"].get<std::string>();
    const auto toolName = record["tool"].get<std::string>();
    const uint32_t argb = readColour(record["colorArgb"]);
    const float width = record["width"].get<float>();
    std::vector<NormalizedPoint> points;
    for (const json::Reader& sample : record["points"].elements()) {
        points.push_back(readPoint(sample));
    }
    const auto storedVersion = record["brushVersion"].getOr<int64_t>(1);
    std::vector<uint32_t> glitter;
    for (const json::Reader& value : elementsOrEmpty(record["glitterColors"])) {
        glitter.push_back(readColour(value));
    }
    std::optional<BrushRecipe> recipe;
    if (const json::Reader recipeRecord = record["brushRecipe"]; recipeRecord.present()) {
        // A refused recipe is recorded on the reader and refuses the whole document.
        if (auto read = BrushRecipe::fromJson(recipeRecord)) {
            recipe = *std::move(read);
        }
    }
    if (record.failed()) {
        return std::nullopt;
    }
    const auto version =
        static_cast<uint32_t>(std::clamp<int64_t>(storedVersion, 1, std::numeric_limits<uint32_t>::max()));
    const DrawingTool tool = drawingToolNamed(lowerCased(toolName)).value_or(DrawingTool::brush);
    return Stroke::make(std::move(strokeID), std::move(authorUserID), std::move(authorDeviceID), tool, argb,
                        width, std::move(points), version, std::move(glitter), std::move(recipe));
}

json::Value sticker(const Sticker& sticker) {
    json::Value record = json::Value::object();
    record["stickerId"] = sticker.stickerID;
    record["authorUserId"] = sticker.authorUserID;
    record["authorDeviceId"] = sticker.authorDeviceID;
    record["imageId"] = sticker.imageID;
    record["x"] = json::number(sticker.center.x);
    record["y"] = json::number(sticker.center.y);
    record["width"] = json::number(sticker.width);
    record["rotationDegrees"] = json::number(sticker.rotationDegrees);
    record["aspectRatio"] = json::number(sticker.aspectRatio);
    if (const auto& text = sticker.text) {
        json::Value written = json::Value::object();
        written["text"] = text->text;
        written["font"] = RevisionWire::androidName(text->font);
        written["textArgb"] = colour(text->textARGB);
        if (text->backgroundARGB) {
            written["backgroundArgb"] = colour(*text->backgroundARGB);
        }
        record["text"] = std::move(written);
    }
    if (const auto& frame = sticker.frame) {
        json::Value border = json::Value::object();
        if (frame->argb) {
            border["argb"] = colour(*frame->argb);
        }
        border["width"] = json::number(frame->width);
        border["corner"] = json::number(frame->corner);
        if (frame->style != RevisionWire::FrameStyle::plain) {
            border["style"] = RevisionWire::upperCaseName(frame->style);
        }
        record["frame"] = std::move(border);
    }
    if (const auto& shape = sticker.shape) {
        json::Value outline = json::Value::object();
        outline["kind"] = upperCased(rawValue(shape->kind));
        outline["argb"] = colour(shape->argb);
        outline["strokeWidth"] = json::number(shape->strokeWidth);
        outline["corner"] = json::number(shape->corner);
        record["shape"] = std::move(outline);
    }
    return record;
}

std::optional<Sticker> readSticker(const json::Reader& record) {
    require(record);
    auto stickerID = record["stickerId"].get<std::string>();
    auto authorUserID = record["authorUserId"].get<std::string>();
    auto authorDeviceID = record["authorDeviceId"].get<std::string>();
    auto imageID = record["imageId"].get<std::string>();
    const NormalizedPoint center{record["x"].get<float>(), record["y"].get<float>(), {}, {}};
    const float width = record["width"].get<float>();
    const float rotation = record["rotationDegrees"].get<float>();
    const float aspectRatio = record["aspectRatio"].get<float>();
    auto text = readText(record["text"]);
    auto frame = readFrame(record["frame"]);
    auto shape = readShape(record["shape"]);
    if (record.failed()) {
        return std::nullopt;
    }
    return Sticker::make(std::move(stickerID), std::move(authorUserID), std::move(authorDeviceID),
                         std::move(imageID), center, width, rotation, aspectRatio, std::move(text), frame,
                         shape);
}

json::Value fill(const Fill& fill) {
    json::Value record = json::Value::object();
    record["fillId"] = fill.fillID;
    record["authorUserId"] = fill.authorUserID;
    record["authorDeviceId"] = fill.authorDeviceID;
    record["gridWidth"] = fill.gridWidth;
    record["gridHeight"] = fill.gridHeight;
    record["algorithmVersion"] = fill.algorithmVersion;
    record["colorArgb"] = colour(fill.colorARGB);
    record["packedMask"] = base64::encode(fill.packedMask);
    return record;
}

std::optional<Fill> readFill(const json::Reader& record) {
    require(record);
    auto fillID = record["fillId"].get<std::string>();
    auto authorUserID = record["authorUserId"].get<std::string>();
    auto authorDeviceID = record["authorDeviceId"].get<std::string>();
    const auto gridWidth = record["gridWidth"].get<int64_t>();
    const auto gridHeight = record["gridHeight"].get<int64_t>();
    const auto algorithmVersion = record["algorithmVersion"].get<int64_t>();
    const uint32_t argb = readColour(record["colorArgb"]);
    const json::Reader maskValue = record["packedMask"];
    auto mask = base64::decode(maskValue.get<std::string>());
    if (!mask) {
        maskValue.fail(json::Error::Kind::invalid, "not a base64 string");
    }
    if (record.failed() || algorithmVersion < 0 || algorithmVersion > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return Fill::make(std::move(fillID), std::move(authorUserID), std::move(authorDeviceID), gridWidth,
                      gridHeight, static_cast<uint32_t>(algorithmVersion), argb, *std::move(mask));
}

json::Value style(const StyleEdit& edit) {
    json::Value record = json::Value::object();
    record["editId"] = edit.editID;
    record["authorUserId"] = edit.authorUserID;
    record["authorDeviceId"] = edit.authorDeviceID;
    record["targetId"] = edit.targetID;
    record["colorArgb"] = colour(edit.colorARGB);
    return record;
}

std::optional<StyleEdit> readStyle(const json::Reader& record) {
    require(record);
    auto editID = record["editId"].get<std::string>();
    auto authorUserID = record["authorUserId"].get<std::string>();
    auto authorDeviceID = record["authorDeviceId"].get<std::string>();
    auto targetID = record["targetId"].get<std::string>();
    const uint32_t argb = readColour(record["colorArgb"]);
    if (record.failed()) {
        return std::nullopt;
    }
    return StyleEdit::make(std::move(editID), std::move(authorUserID), std::move(authorDeviceID),
                           std::move(targetID), argb);
}

void writeMarkList(json::Value& object, const MarkListKeys& keys, const std::vector<Mark>& marks) {
    object[std::string(keys.strokes)] = array(strokes(marks), &stroke);
    object[std::string(keys.stickers)] = array(stickers(marks), &sticker);
    object[std::string(keys.fills)] = array(fills(marks), &fill);
    object[std::string(keys.styles)] = array(styles(marks), &style);
    json::Value kinds = json::Value::array();
    for (const EditKind kind : order(marks)) {
        kinds.push_back(kindName(kind));
    }
    object[std::string(keys.order)] = std::move(kinds);
}

std::vector<Mark> readMarkList(const json::Reader& object, const MarkListKeys& keys) {
    auto strokes = readAccepted(object[keys.strokes], keys.strokesRequired, &readStroke);
    auto stickers = readAccepted(object[keys.stickers], false, &readSticker);
    auto fills = readAccepted(object[keys.fills], false, &readFill);
    auto styles = readAccepted(object[keys.styles], false, &readStyle);
    std::vector<EditKind> kinds;
    for (const json::Reader& value : elementsOrEmpty(object[keys.order])) {
        const auto name = value.get<std::string>();
        if (const auto kind = caseNamed(editKinds, name, &kindName)) {
            kinds.push_back(*kind);
        }
    }
    return Mark::sequence(std::move(strokes), std::move(stickers), std::move(fills), std::move(styles),
                          kinds);
}

size_t storedRecords(const json::Reader& object, const MarkListKeys& keys) {
    size_t count = 0;
    for (const std::string_view key : {keys.strokes, keys.stickers, keys.fills, keys.styles}) {
        count += elementsOrEmpty(object[key]).size();
    }
    return count;
}

} // namespace orvi::DraftRecords
