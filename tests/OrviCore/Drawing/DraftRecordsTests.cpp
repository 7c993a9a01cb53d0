#include "DraftFixtures.h"
#include "OrviCore/Drawing/DraftRecords.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

// Reads one record that is well-formed JSON: the reader must record no error.
template <class T>
std::optional<T> readRecord(const json::Value& record, std::optional<T> (*read)(const json::Reader&)) {
    const json::Reader reader(record);
    auto payload = read(reader);
    EXPECT_FALSE(reader.failed()) << record.dump() << " " << reader.error()->path;
    return payload;
}

json::Value strokeRecord() {
    return DraftRecords::stroke(fixtures::lineStroke("a", 0.5f));
}

TEST(DraftRecords, StrokeFieldsAreReadForgivingly) {
    const auto withTool = [](const char* tool) {
        json::Value record = strokeRecord();
        record["tool"] = tool;
        return readRecord(record, &DraftRecords::readStroke)->tool;
    };
    EXPECT_EQ(strokeRecord()["tool"], "PEN");
    EXPECT_EQ(withTool("Marker"), DrawingTool::marker);
    EXPECT_EQ(withTool("MARKER"), DrawingTool::marker);
    EXPECT_EQ(withTool("marker"), DrawingTool::marker);
    EXPECT_EQ(withTool("quill"), DrawingTool::brush);

    const auto withVersion = [](std::optional<int64_t> version) {
        json::Value record = strokeRecord();
        record.erase("brushVersion");
        if (version) {
            record["brushVersion"] = *version;
        }
        return readRecord(record, &DraftRecords::readStroke)->brushVersion;
    };
    EXPECT_EQ(withVersion(0), 1u);
    EXPECT_EQ(withVersion(1), 1u);
    EXPECT_EQ(withVersion(-5), 1u);
    EXPECT_EQ(withVersion(7), 7u);
    EXPECT_EQ(withVersion(5000000000), 4294967295u);
    EXPECT_EQ(withVersion(std::nullopt), 1u);

    json::Value timed = strokeRecord();
    timed["points"][0]["t"] = -20;
    timed.erase("glitterColors");
    const auto read = readRecord(timed, &DraftRecords::readStroke);
    EXPECT_EQ(read->points[0].timeOffsetMillis, 0u);
    EXPECT_TRUE(read->glitterColors.empty());
}

TEST(DraftRecords, StrokesTheModelRefusesAreDropped) {
    json::Value pressed = strokeRecord();
    pressed["points"][0]["pressure"] = 1.5;
    EXPECT_FALSE(readRecord(pressed, &DraftRecords::readStroke));
    json::Value thin = strokeRecord();
    thin["width"] = 0;
    EXPECT_FALSE(readRecord(thin, &DraftRecords::readStroke));
    json::Value glitter = DraftRecords::stroke(fixtures::glitterStroke("g"));
    glitter["glitterColors"] = {-5592372};
    EXPECT_FALSE(readRecord(glitter, &DraftRecords::readStroke));
}

TEST(DraftRecords, ALargeTimeOffsetIsWrittenNegativeAndReadAsZero) {
    Stroke late = fixtures::lineStroke("a", 0.5f);
    late.points[0].timeOffsetMillis = 0x80000000u;
    const json::Value record = DraftRecords::stroke(late);
    EXPECT_EQ(record["points"][0]["t"], -2147483648LL);
    EXPECT_EQ(readRecord(record, &DraftRecords::readStroke)->points[0].timeOffsetMillis, 0u);
}

TEST(DraftRecords, StickerTextFramesAndShapes) {
    const auto read = [](const json::Value& record) {
        return readRecord(record, &DraftRecords::readSticker);
    };
    const auto withFont = [&](const char* font) {
        json::Value record = DraftRecords::sticker(fixtures::writtenText("t"));
        record["text"]["font"] = font;
        return read(record)->text->font;
    };
    EXPECT_EQ(withFont("GROOVY"), RevisionWire::TextFont::groovy);
    EXPECT_EQ(withFont("groovy"), RevisionWire::TextFont::classic);
    EXPECT_EQ(withFont("UNSPECIFIED"), RevisionWire::TextFont::classic);

    const json::Value framed = DraftRecords::sticker(fixtures::framedPicture("p"));
    const auto withFrame = [&](json::Value frame) {
        json::Value record = framed;
        record["frame"] = std::move(frame);
        return read(record)->frame;
    };
    EXPECT_EQ(withFrame({{"argb", -1}, {"width", 0.1}, {"corner", 0}, {"style", "polaroid"}})->style,
              RevisionWire::FrameStyle::plain);
    EXPECT_EQ(withFrame({{"argb", -1}, {"width", 0.1}, {"corner", 0}, {"style", "PLAIN"}})->style,
              RevisionWire::FrameStyle::plain);
    EXPECT_FALSE(withFrame({{"width", 0.1}, {"corner", 0}}));
    EXPECT_EQ(withFrame({{"width", 0}, {"corner", 0.5}})->argb, std::nullopt);
    EXPECT_EQ(withFrame({{"argb", -1}, {"width", 0.9}, {"corner", 2}})->width, ImageFrame::maxWidth);

    Sticker plain = fixtures::framedPicture("p");
    plain.frame->style = RevisionWire::FrameStyle::plain;
    EXPECT_FALSE(DraftRecords::sticker(plain)["frame"].contains("style"));
    EXPECT_EQ(read(DraftRecords::sticker(plain))->frame, plain.frame);

    // A text sticker loses the frame; a shape whose kind is not matched is lost, and the frame applies.
    json::Value textAndFrame = DraftRecords::sticker(fixtures::writtenText("t"));
    textAndFrame["frame"] = framed["frame"];
    EXPECT_TRUE(read(textAndFrame)->text);
    EXPECT_FALSE(read(textAndFrame)->frame);
    json::Value wrongShape = framed;
    wrongShape["shape"] = DraftRecords::sticker(fixtures::shapeSticker("s"))["shape"];
    wrongShape["shape"]["kind"] = "Hexagon";
    EXPECT_FALSE(read(wrongShape)->shape);
    EXPECT_EQ(read(wrongShape)->frame, fixtures::framedPicture("p").frame);

    json::Value wideShape = DraftRecords::sticker(fixtures::shapeSticker("s"));
    wideShape["shape"]["strokeWidth"] = 0.5;
    wideShape["shape"].erase("corner");
    EXPECT_EQ(read(wideShape)->shape->strokeWidth, PlacedShape::maxStroke);
    EXPECT_EQ(read(wideShape)->shape->corner, 0);

    json::Value flat = framed;
    flat["aspectRatio"] = 0;
    EXPECT_FALSE(read(flat));
    json::Value wide = framed;
    wide["width"] = 2.0;
    EXPECT_EQ(read(wide)->width, 2.0f);
}

TEST(DraftRecords, FillsAndRestylesTheModelRefusesAreDropped) {
    const json::Value fill = DraftRecords::fill(fixtures::smallFill("f"));
    EXPECT_EQ(fill["packedMask"].get<std::string>().size(), 4u);
    EXPECT_EQ(readRecord(fill, &DraftRecords::readFill), fixtures::smallFill("f"));
    json::Value newer = fill;
    newer["algorithmVersion"] = 3;
    EXPECT_FALSE(readRecord(newer, &DraftRecords::readFill));
    json::Value short_ = fill;
    short_["packedMask"] = "qA==";
    EXPECT_FALSE(readRecord(short_, &DraftRecords::readFill));

    json::Value style = DraftRecords::style(*fixtures::restyle("y", "a", 0xFF00FF00));
    EXPECT_EQ(style["colorArgb"], -16711936);
    style["targetId"] = "";
    EXPECT_FALSE(readRecord(style, &DraftRecords::readStyle));
}

TEST(DraftRecords, AMarkListKeepsItsOrderUnlessARecordIsDropped) {
    const DraftRecords::MarkListKeys keys{"strokes", "stickers", "fills", "styles", "order"};
    const std::vector<Mark> marks{fixtures::ink("A"), Mark::image(fixtures::framedPicture("B")),
                                  fixtures::ink("C"), Mark::fill(fixtures::smallFill("D"))};
    json::Value written = json::Value::object();
    DraftRecords::writeMarkList(written, keys, marks);
    EXPECT_EQ(written["strokes"].size(), 2u);
    EXPECT_EQ(written["order"], json::Value({"STROKE", "STICKER", "STROKE", "FILL"}));
    const auto read = [&](const json::Value& object) {
        const json::Reader reader(object);
        auto list = DraftRecords::readMarkList(reader, keys);
        EXPECT_FALSE(reader.failed());
        return fixtures::ids(list);
    };
    EXPECT_EQ(read(written), "[A,B,C,D]");
    json::Value thin = written;
    thin["strokes"][0]["width"] = 0;
    EXPECT_EQ(read(thin), "[B,D,C]");
    json::Value unordered = written;
    unordered.erase("order");
    EXPECT_EQ(read(unordered), "[B,D,A,C]");
    json::Value misnamed = written;
    misnamed["order"][0] = "Stroke";
    EXPECT_EQ(read(misnamed), "[B,D,A,C]");
}

} // namespace
} // namespace orvi
