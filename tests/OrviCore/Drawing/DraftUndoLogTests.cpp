#include "DraftFixtures.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Drawing/DraftRecords.h"
#include "OrviCore/Drawing/DraftUndoLog.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

using fixtures::edits;
using fixtures::ink;

// The undo log read from a document holding these pending and committed marks and these records.
std::vector<DraftEdit> readLog(const std::vector<Mark>& pending, const std::vector<json::Value>& records,
                               const std::vector<Mark>& committed = {}) {
    const DrawingDraft draft(CanvasBackground::blank(), committed, pending, {}, std::nullopt, std::nullopt,
                             {}, {});
    json::Value document = *json::parse(*DraftEnvelope::encode(draft));
    document["undoLog"] = records;
    const auto read = DraftEnvelope::read(document.dump());
    EXPECT_TRUE(read) << read.error().path;
    return read ? read->undoLog().vector() : std::vector<DraftEdit>{};
}

json::Value record(const char* type, const char* markID = nullptr) {
    json::Value entry = {{"type", type}};
    if (markID) {
        entry["markId"] = markID;
    }
    return entry;
}

json::Value erasedRecord(std::vector<IndexedMark> removed) {
    return DraftUndoLog::write(
        {DraftEdit::erased({std::move(removed), "live", std::nullopt, {"z", "b", "a"}})})[0];
}

TEST(DraftUndoLog, AnAdditionIsStoredByIdAndFoundAgain) {
    const Mark s = ink("S");
    EXPECT_EQ(DraftUndoLog::write({DraftEdit::added(s)}).dump(),
              R"([{"dismissed":[],"erasedFills":[],"erasedStickers":[],"erasedStrokes":[],"grouped":[],)"
              R"("markId":"S","type":"ADDED"}])");
    EXPECT_EQ(readLog({s}, {DraftUndoLog::write({DraftEdit::added(s)})[0]}),
              std::vector{DraftEdit::added(s)});
    EXPECT_TRUE(readLog({}, {record("ADDED", "S")}, {s}).empty());
    EXPECT_TRUE(readLog({s}, {record("ADDED", "nowhere"), record("ADDED"), record("added", "S")}).empty());
}

TEST(DraftUndoLog, AMarkAnEraseRemovedIsFoundInTheFormTheEraseStored) {
    const Mark pendingForm = ink("X", 0.1f), erasedForm = ink("X", 0.9f);
    const auto log = readLog({pendingForm}, {record("ADDED", "X"), erasedRecord({{0, erasedForm}})});
    ASSERT_EQ(edits(log), "+X,-(X@0|a,b,z)");
    EXPECT_EQ(*log[0].added(), erasedForm);
    EXPECT_EQ(log[1].erased()->liveSessionID, "live");
    EXPECT_EQ(log[1].erased()->roomID, std::nullopt);
}

TEST(DraftUndoLog, ErasedMarksAreSortedByPositionAndRestylesAreLost) {
    const json::Value written = erasedRecord({{3, ink("A")},
                                              {1, Mark::image(fixtures::framedPicture("B"))},
                                              {3, Mark::fill(fixtures::smallFill("C"))},
                                              {2, Mark::restyle(*fixtures::restyle("R", "A", 1))}});
    EXPECT_EQ(written["dismissed"], json::Value({"a", "b", "z"}));
    EXPECT_EQ(edits(readLog({}, {written})), "-(B@1,A@3,C@3|a,b,z)");

    json::Value empty = erasedRecord({});
    EXPECT_EQ(edits(readLog({}, {empty})), "-(|a,b,z)");
    json::Value negative = erasedRecord({{-4, ink("A")}});
    EXPECT_EQ(edits(readLog({}, {negative})), "-(A@0|a,b,z)");
}

TEST(DraftUndoLog, AChangeNeedsItsMarkAndABeforeTheModelAccepts) {
    const Mark after = Mark::image(fixtures::framedPicture("P", 0.5f));
    const Stroke before = fixtures::lineStroke("P", 0.2f);
    json::Value change = record("CHANGED", "P");
    Sticker refused = fixtures::framedPicture("P");
    change["changedFrom"] = DraftRecords::sticker(refused);
    change["changedFrom"]["aspectRatio"] = 0;
    change["changedFromStroke"] = DraftRecords::stroke(before);
    const auto log = readLog({after}, {change});
    EXPECT_EQ(log, std::vector{DraftEdit::changed(Mark::ink(before), after)});

    json::Value withoutBefore = record("CHANGED", "P");
    json::Value unknownMark = change;
    unknownMark["markId"] = "nowhere";
    EXPECT_TRUE(readLog({after}, {withoutBefore, unknownMark}).empty());

    const DraftEdit fromRestyle = DraftEdit::changed(Mark::restyle(*fixtures::restyle("P", "x", 1)), after);
    const json::Value written = DraftUndoLog::write({fromRestyle})[0];
    EXPECT_FALSE(written.contains("changedFrom") || written.contains("changedFromStroke") ||
                 written.contains("changedFromFill"));
    EXPECT_TRUE(readLog({after}, {written}).empty());
}

TEST(DraftUndoLog, GroupsKeepWhatCanBeRebuilt) {
    const Mark a = ink("a");
    json::Value group = record("GROUPED");
    group["grouped"] = {record("ADDED", "nowhere"), erasedRecord({})};
    EXPECT_TRUE(readLog({a}, {group}).empty());
    group["grouped"].push_back(record("ADDED", "a"));
    EXPECT_EQ(edits(readLog({a}, {group})), "{+a}");
}

TEST(DraftUndoLog, GroupsNestedBeyondAnyDraftAreRefused) {
    const std::string document =
        *DraftEnvelope::encode(DrawingDraft::of(Drawing{}).add(fixtures::lineStroke("a", 0.5f)));
    const auto nested = [&](size_t depth) {
        std::string log = R"("undoLog":[)";
        for (size_t i = 0; i < depth; ++i) {
            log += R"({"type":"GROUPED","grouped":[)";
        }
        log += R"({"type":"ADDED","markId":"a"})";
        for (size_t i = 0; i < depth; ++i) {
            log += "]}";
        }
        std::string text = document;
        text.replace(text.find(R"("undoLog":[)"), 11, log + ",");
        return DraftEnvelope::read(text);
    };
    ASSERT_TRUE(nested(32));
    EXPECT_EQ(edits(nested(32)->undoLog()), std::string(32, '{') + "+a" + std::string(32, '}') + ",+a");
    const auto refused = nested(33);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, json::Error::Kind::invalid);
    EXPECT_FALSE(nested(10000));
}

TEST(DraftUndoLog, TheWriterNestsGroupsAsDeepAsTheReaderTakesThemAndNoDeeper) {
    const Mark a = ink("a");
    const auto draftNested = [&](int depth) {
        DraftEdit edit = DraftEdit::added(a);
        for (int level = 0; level < depth; ++level) {
            edit = DraftEdit::grouped({edit});
        }
        return DrawingDraft(CanvasBackground::blank(), {}, {a}, {edit}, std::nullopt, std::nullopt, {}, {});
    };
    const DrawingDraft deepest = draftNested(DraftUndoLog::maxGroupDepth);
    const auto written = DraftEnvelope::encode(deepest);
    ASSERT_TRUE(written) << written.error().reason;
    EXPECT_EQ(DraftEnvelope::read(*written), deepest);

    const auto refused = DraftEnvelope::encode(draftNested(DraftUndoLog::maxGroupDepth + 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              (json::Error{json::Error::Kind::invalid, "undoLog", "edit groups nested too deeply"}));
}

} // namespace
} // namespace orvi
