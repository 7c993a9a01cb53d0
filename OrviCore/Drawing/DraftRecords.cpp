#include "OrviCore/Drawing/DraftRecords.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Json/Base64.h"
#include "OrviCore/Json/ValueWriter.h"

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

template <class T, class Write>
void writeArray(json::Sink& out, std::string_view key, const std::vector<T>& payloads, Write write) {
    out.key(key);
    out.beginArray();
    for (const T& payload : payloads) {
        write(out, payload);
    }
    out.endArray();
}

void writeColour(json::Sink& out, uint32_t argb) {
    out.integer(json::signedColor(argb));
}

template <class T> json::Value asValue(void (*write)(json::Sink&, const T&), const T& payload) {
    json::ValueWriter out;
    write(out, payload);
    return std::move(out).take();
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

// A point's members, in key order.
constexpr std::string_view pointKeys[]{"pressure", "t", "x", "y"};

void writePoints(json::Sink& out, const std::vector<NormalizedPoint>& points) {
    std::vector<json::Number> numbers;
    numbers.reserve(points.size() * std::size(pointKeys));
    // Each number is made in its place: a number made aside and copied in is stored in two parts and
    // read back whole, which stalls every copy.
    for (const NormalizedPoint& point : points) {
        if (point.pressure) {
            numbers.emplace_back(std::in_place_type<float>, *point.pressure);
        } else {
            numbers.emplace_back();
        }
        if (point.timeOffsetMillis) {
            numbers.emplace_back(std::in_place_type<int64_t>, static_cast<int32_t>(*point.timeOffsetMillis));
        } else {
            numbers.emplace_back();
        }
        numbers.emplace_back(std::in_place_type<float>, point.x);
        numbers.emplace_back(std::in_place_type<float>, point.y);
    }
    out.key("points");
    out.numberObjects(pointKeys, numbers);
}

// A point of plain numbers in range, read without a reader for each of them, field by field in its
// place: a point made aside is stored in parts and read back whole, which stalls every copy.
bool plainPoint(const std::array<json::PlainNumber, 4>& numbers, NormalizedPoint& point) {
    const auto& [pressure, t, x, y] = numbers;
    const auto pointX = x.as<float>();
    const auto pointY = y.as<float>();
    const auto pointPressure = pressure.as<float>();
    const auto offset = t.as<int32_t>();
    if (!pointX || !pointY || pressure.there != pointPressure.has_value() || t.there != offset.has_value()) {
        return false;
    }
    point.x = *pointX;
    point.y = *pointY;
    if (pointPressure) {
        point.pressure.emplace(*pointPressure);
    }
    if (offset) {
        point.timeOffsetMillis.emplace(static_cast<uint32_t>(std::max<int32_t>(*offset, 0)));
    }
    return true;
}

NormalizedPoint readPoint(const json::Reader& record) {
    require(record);
    const auto [pressure, t, x, y] = record.fields(pointKeys);
    NormalizedPoint point;
    point.x = x.get<float>();
    point.y = y.get<float>();
    point.pressure = pressure.optional<float>();
    if (const auto offset = t.optional<int32_t>()) {
        point.timeOffsetMillis = static_cast<uint32_t>(std::max<int32_t>(*offset, 0));
    }
    return point;
}

// Points of plain numbers in range all at once; any other array by the rules, point by point.
std::vector<NormalizedPoint> readPoints(const json::Reader& array) {
    // A lambda of its own, which the walk inlines where it would call a function's address.
    const auto plain = [](const std::array<json::PlainNumber, 4>& numbers, NormalizedPoint& point) {
        return plainPoint(numbers, point);
    };
    if (auto points = array.mapPlainNumbers<NormalizedPoint>(pointKeys, plain)) {
        return *std::move(points);
    }
    return array.mapElements<NormalizedPoint>(&readPoint);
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

void writeSortedIDs(json::Sink& out, const std::unordered_set<std::string>& ids) {
    std::vector<std::string_view> sorted(ids.begin(), ids.end());
    std::ranges::sort(sorted);
    out.beginArray();
    for (const std::string_view id : sorted) {
        out.string(id);
    }
    out.endArray();
}

std::unordered_set<std::string> readIDs(const json::Reader& array) {
    std::unordered_set<std::string> ids;
    for (const json::Reader& value : elementsOrEmpty(array)) {
        ids.insert(value.get<std::string>());
    }
    return ids;
}

uint32_t readColour(const json::Reader& value) {
    return static_cast<uint32_t>(value.get<int32_t>());
}

void writeStroke(json::Sink& out, const Stroke& stroke) {
    out.beginObject();
    out.member("authorDeviceId", stroke.authorDeviceID);
    out.member("authorUserId", stroke.authorUserID);
    if (stroke.brushRecipe) {
        out.key("brushRecipe");
        stroke.brushRecipe->write(out);
    }
    out.member("brushVersion", stroke.brushVersion);
    out.member("colorArgb", json::signedColor(stroke.colorARGB));
    writeArray(out, "glitterColors", stroke.glitterColors, &writeColour);
    writePoints(out, stroke.points);
    out.member("strokeId", stroke.strokeID);
    out.member("tool", upperCased(rawValue(stroke.tool)));
    out.member("width", stroke.width);
    out.endObject();
}

json::Value stroke(const Stroke& stroke) {
    return asValue(&writeStroke, stroke);
}

std::optional<Stroke> readStroke(const json::Reader& record) {
    require(record);
    // Found in one pass over the record, in the order it is written in; read in the order that gives
    // the first error.
    const auto [deviceField, userField, recipeRecord, versionField, colourField, glitterField, pointsField,
                idField, toolField, widthField] =
        record.fields({"authorDeviceId", "authorUserId", "brushRecipe", "brushVersion", "colorArgb",
                       "glitterColors", "points", "strokeId", "tool", "width"});
    auto strokeID = idField.get<std::string>();
    auto authorUserID = userField.get<std::string>();
    auto authorDeviceID = deviceField.get<std::string>();
    const auto toolName = toolField.get<std::string>();
    const uint32_t argb = readColour(colourField);
    const float width = widthField.get<float>();
    std::vector<NormalizedPoint> points = readPoints(pointsField);
    const auto storedVersion = versionField.getOr<int64_t>(1);
    std::vector<uint32_t> glitter;
    for (const json::Reader& value : elementsOrEmpty(glitterField)) {
        glitter.push_back(readColour(value));
    }
    std::optional<BrushRecipe> recipe;
    if (recipeRecord.present()) {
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

void writeSticker(json::Sink& out, const Sticker& sticker) {
    out.beginObject();
    out.member("aspectRatio", sticker.aspectRatio);
    out.member("authorDeviceId", sticker.authorDeviceID);
    out.member("authorUserId", sticker.authorUserID);
    if (const auto& frame = sticker.frame) {
        out.key("frame");
        out.beginObject();
        if (frame->argb) {
            out.member("argb", json::signedColor(*frame->argb));
        }
        out.member("corner", frame->corner);
        if (frame->style != RevisionWire::FrameStyle::plain) {
            out.member("style", RevisionWire::upperCaseName(frame->style));
        }
        out.member("width", frame->width);
        out.endObject();
    }
    out.member("imageId", sticker.imageID);
    out.member("rotationDegrees", sticker.rotationDegrees);
    if (const auto& shape = sticker.shape) {
        out.key("shape");
        out.beginObject();
        out.member("argb", json::signedColor(shape->argb));
        out.member("corner", shape->corner);
        out.member("kind", upperCased(rawValue(shape->kind)));
        out.member("strokeWidth", shape->strokeWidth);
        out.endObject();
    }
    out.member("stickerId", sticker.stickerID);
    if (const auto& text = sticker.text) {
        out.key("text");
        out.beginObject();
        if (text->backgroundARGB) {
            out.member("backgroundArgb", json::signedColor(*text->backgroundARGB));
        }
        out.member("font", RevisionWire::androidName(text->font));
        out.member("text", text->text);
        out.member("textArgb", json::signedColor(text->textARGB));
        out.endObject();
    }
    out.member("width", sticker.width);
    out.member("x", sticker.center.x);
    out.member("y", sticker.center.y);
    out.endObject();
}

json::Value sticker(const Sticker& sticker) {
    return asValue(&writeSticker, sticker);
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

void writeFill(json::Sink& out, const Fill& fill) {
    out.beginObject();
    out.member("algorithmVersion", fill.algorithmVersion);
    out.member("authorDeviceId", fill.authorDeviceID);
    out.member("authorUserId", fill.authorUserID);
    out.member("colorArgb", json::signedColor(fill.colorARGB));
    out.member("fillId", fill.fillID);
    out.member("gridHeight", fill.gridHeight);
    out.member("gridWidth", fill.gridWidth);
    out.key("packedMask");
    out.bytesAsBase64(fill.packedMask);
    out.endObject();
}

json::Value fill(const Fill& fill) {
    return asValue(&writeFill, fill);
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

void writeStyle(json::Sink& out, const StyleEdit& edit) {
    out.beginObject();
    out.member("authorDeviceId", edit.authorDeviceID);
    out.member("authorUserId", edit.authorUserID);
    out.member("colorArgb", json::signedColor(edit.colorARGB));
    out.member("editId", edit.editID);
    out.member("targetId", edit.targetID);
    out.endObject();
}

json::Value style(const StyleEdit& edit) {
    return asValue(&writeStyle, edit);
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

std::array<json::Member, 5> markListMembers(const MarkListKeys& keys, const MarkList& marks) {
    // Each kind in list order, without copying a payload.
    const auto kind = [&marks](std::string_view key, auto accessor, auto write) {
        return json::Member{key, [&marks, accessor, write](json::Sink& out) {
                                out.beginArray();
                                for (const Mark& mark : marks) {
                                    if (const auto* payload = accessor(mark)) {
                                        write(out, *payload);
                                    }
                                }
                                out.endArray();
                            }};
    };
    return {kind(
                keys.strokes, [](const Mark& mark) { return mark.ink(); }, &writeStroke),
            kind(
                keys.stickers, [](const Mark& mark) { return mark.image(); }, &writeSticker),
            kind(
                keys.fills, [](const Mark& mark) { return mark.fill(); }, &writeFill),
            kind(
                keys.styles, [](const Mark& mark) { return mark.restyle(); }, &writeStyle),
            json::Member{keys.order, [&marks](json::Sink& out) {
                             out.beginArray();
                             for (const Mark& mark : marks) {
                                 out.string(kindName(mark.kind()));
                             }
                             out.endArray();
                         }}};
}

void writeMarkList(json::Sink& out, const MarkListKeys& keys, const MarkList& marks) {
    std::array<json::Member, 5> members = markListMembers(keys, marks);
    json::writeInKeyOrder(out, members);
}

void writeMarkList(json::Value& object, const MarkListKeys& keys, const MarkList& marks) {
    json::ValueWriter out(object);
    writeMarkList(out, keys, marks);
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
