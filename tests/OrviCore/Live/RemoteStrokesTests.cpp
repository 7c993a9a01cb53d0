#include "OrviCore/Live/RemoteStrokes.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using Op = LiveStrokeOperation;
using orvi::fixtures::idsOf;

namespace {

NormalizedPoint onMiddleLine(float x, std::optional<float> pressure = std::nullopt) {
    return {x, 0.5f, pressure, std::nullopt};
}

Op::Begin begin(std::string id, std::vector<NormalizedPoint> points = {onMiddleLine(0.1f)}) {
    return {std::move(id), DrawingTool::pen, 0xFF000000, 0.01f, std::move(points), 1, {}, std::nullopt};
}

RemoteStrokes apply(RemoteStrokes strokes, const std::vector<Op>& operations) {
    for (const Op& operation : operations) {
        strokes = strokes.applying(operation, "user-b", "device-b");
    }
    return strokes;
}

std::vector<std::string> strokeIds(const std::vector<Stroke>& strokes) {
    std::vector<std::string> result;
    for (const Stroke& stroke : strokes) {
        result.push_back(stroke.strokeID);
    }
    return result;
}

Fill fill(std::string id) {
    return *Fill::make(std::move(id), "user-x", "device-x", 8, 1, 1, 0xFF00FF00, {0xF0});
}

LivePlacement placement(std::string id, float width = 0.3f) {
    return {std::move(id), "image",     onMiddleLine(0.5f, 0.7f), width, 0, 1, std::nullopt,
            std::nullopt,  std::nullopt};
}

} // namespace

TEST(RemoteStrokes, StrokesGrowEndAndGo) {
    const RemoteStrokes one =
        apply({}, {begin("s1"), Op::Points{"s1", {onMiddleLine(0.2f), onMiddleLine(0.3f)}}, Op::End{"s1"}});
    const std::vector<Stroke> completed = one.completed();
    ASSERT_EQ(completed.size(), 1u);
    const Stroke& stroke = completed[0];
    EXPECT_EQ(stroke.points.size(), 3u);
    EXPECT_EQ(stroke.authorUserID, "user-b");
    EXPECT_EQ(stroke.authorDeviceID, "device-b");
    EXPECT_TRUE(one.inProgress().empty());

    struct Case {
        const char* name;
        std::vector<Op> operations;
        std::vector<std::string> inProgress;
        std::vector<std::string> completed;
    };
    const Case cases[] = {
        {"points of an unknown stroke", {Op::Points{"x", {onMiddleLine(0.2f)}}}, {}, {}},
        {"end right after a one-point begin", {begin("s1"), Op::End{"s1"}}, {}, {"s1"}},
        {"end of a begin without points", {begin("s1", {}), Op::End{"s1"}}, {}, {}},
        {"end of an unknown stroke acts as cancel", {begin("s1"), Op::End{"s1"}, Op::End{"s1"}}, {}, {}},
        {"a second begin replaces the first", {begin("s1"), begin("s2"), begin("s1")}, {"s2", "s1"}, {}},
        {"an invalid second begin leaves none",
         {begin("s1"), begin("s1", {onMiddleLine(0.1f, 2.0f)})},
         {},
         {}},
        {"points out of range are ignored whole",
         {begin("s1"), Op::Points{"s1", {onMiddleLine(0.2f), onMiddleLine(0.3f, 1.5f)}}},
         {"s1"},
         {}},
        {"cancel takes back an ended stroke", {begin("s1"), Op::End{"s1"}, Op::Cancel{"s1"}}, {}, {}},
        {"an ended id ends again at the end of the list",
         {begin("s1"), Op::End{"s1"}, begin("s2"), Op::End{"s2"}, begin("s1"), Op::End{"s1"}},
         {},
         {"s2", "s1"}},
    };
    for (const Case& c : cases) {
        const RemoteStrokes strokes = apply({}, c.operations);
        EXPECT_EQ(strokeIds(strokes.inProgress()), c.inProgress) << c.name;
        EXPECT_EQ(idsOf(strokes.completedMarks()), c.completed) << c.name;
    }
    const RemoteStrokes ignored =
        apply({}, {begin("s1"), Op::Points{"s1", {onMiddleLine(0.2f), onMiddleLine(0.3f, 1.5f)}}});
    EXPECT_EQ(ignored.inProgress()[0].points.size(), 1u);
}

TEST(RemoteStrokes, StickersFillsAndRestyles) {
    RemoteStrokes strokes = apply({}, {begin("shared"), Op::End{"shared"}});
    strokes = strokes.applying(LiveStickerOperation(placement("k1")), "user-b", "device-b");
    strokes = strokes.applying(LiveFillOperation(fill("f1")), "user-b", "device-b");
    ASSERT_EQ(idsOf(strokes.completedMarks()), (std::vector<std::string>{"shared", "k1", "f1"}));
    // The centre keeps only its position; the fill is the carrier's.
    EXPECT_EQ(strokes.stickers()[0].center, onMiddleLine(0.5f));
    EXPECT_EQ(strokes.completedMarks()[2].fill()->authorDeviceID, "device-b");

    // A moved sticker goes to the end; one that cannot be built takes the old one away.
    const RemoteStrokes moved = strokes.applying(LiveStickerOperation(placement("k1")), "user-b", "device-b");
    EXPECT_EQ(idsOf(moved.completedMarks()), (std::vector<std::string>{"shared", "f1", "k1"}));
    const RemoteStrokes flat =
        strokes.applying(LiveStickerOperation(placement("k1", 0)), "user-b", "device-b");
    EXPECT_EQ(idsOf(flat.completedMarks()), (std::vector<std::string>{"shared", "f1"}));

    // A fill withdrawal takes any mark of its id; a sticker withdrawal only stickers.
    const auto withdrawFill = LiveFillOperation(LiveFillOperation::Withdraw{"shared"});
    EXPECT_EQ(idsOf(strokes.applying(withdrawFill, "user-b", "device-b").completedMarks()),
              (std::vector<std::string>{"k1", "f1"}));
    const auto withdrawSticker = LiveStickerOperation(LiveStickerOperation::Withdraw{"f1"});
    EXPECT_EQ(strokes.applying(withdrawSticker, "user-b", "device-b"), strokes);
    Fill broken = fill("f2");
    broken.packedMask.push_back(0);
    EXPECT_EQ(strokes.applying(LiveFillOperation(broken), "user-b", "device-b"), strokes);

    const StyleEdit edit{"e1", "user-b", "device-b", "shared", 0xFF0000FF};
    const RemoteStrokes restyled = strokes.applying(LiveStyleOperation(edit));
    EXPECT_EQ(restyled.completedMarks().back(), Mark::restyle(edit));
    EXPECT_EQ(restyled.applying(LiveStyleOperation(LiveStyleOperation::Withdraw{"e1"})), strokes);
    EXPECT_EQ(strokes.applying(LiveStyleOperation(LiveStyleOperation::Withdraw{"k1"})), strokes);
}

TEST(RemoteStrokes, RemovingAndClearing) {
    const RemoteStrokes strokes = apply({}, {begin("s1"), Op::End{"s1"}, begin("s2")})
                                      .applying(LiveStickerOperation(placement("k1")), "u", "d");
    EXPECT_EQ(strokes.removing({}), strokes);
    const RemoteStrokes removed = strokes.removing({"s2", "k1"});
    EXPECT_TRUE(removed.inProgress().empty());
    EXPECT_EQ(idsOf(removed.completedMarks()), std::vector<std::string>{"s1"});
    EXPECT_EQ(strokes.clearingInProgress(), RemoteStrokes({}, strokes.completedMarks()));
    EXPECT_TRUE(RemoteStrokes().isEmpty());
    EXPECT_FALSE(strokes.isEmpty());
}

TEST(RemoteStrokes, CopiesShareTheListsAnOperationLeavesAlone) {
    const RemoteStrokes before = apply({}, {begin("s1"), Op::End{"s1"}, begin("s2")});
    const RemoteStrokes after = before.applying(Op::Points{"s2", {onMiddleLine(0.4f)}}, "user-b", "device-b");
    EXPECT_EQ(&after.completedMarks(), &before.completedMarks());
    EXPECT_NE(&after.inProgress(), &before.inProgress());
    EXPECT_EQ(before.inProgress()[0].points.size(), 1u);
}
