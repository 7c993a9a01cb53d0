#include "DraftFixtures.h"
#include "OrviCore/Drawing/DraftEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace orvi {
namespace {

using fixtures::describe;

json::Value documentOf(const DrawingDraft& draft) {
    return *json::parse(*DraftEnvelope::encode(draft));
}

json::Result<DrawingDraft> readValue(const json::Value& document) {
    return DraftEnvelope::read(document.dump());
}

// What a draft keeps through the file: everything but the redo log and an open gesture.
DrawingDraft stored(const DrawingDraft& draft) {
    return *DraftEnvelope::decode(*DraftEnvelope::encode(draft));
}

const DrawingDraft emptyDraft = DrawingDraft::of(Drawing{});

TEST(DraftEnvelope, AnEmptyDraftIsWrittenExactly) {
    EXPECT_EQ(
        *DraftEnvelope::encode(emptyDraft),
        R"({"aspectHeight":4,"aspectWidth":3,"clearedFills":[],"clearedOrder":[],"clearedStickers":[],)"
        R"("clearedStrokes":[],"clearedStyles":[],"committed":[],"committedFills":[],"committedOrder":[],)"
        R"("committedStickers":[],"committedStyles":[],"dismissed":[],"editOrder":[],"pending":[],)"
        R"("pendingFills":[],"pendingStickers":[],"pendingStyles":[],"sealed":[],"undoLog":[],"version":8})");
    EXPECT_EQ(stored(emptyDraft), emptyDraft);
}

TEST(DraftEnvelope, EveryRecordKindRoundTrips) {
    const DrawingDraft cleared = fixtures::draftWithCleared();
    EXPECT_EQ(stored(cleared), cleared);

    const DrawingDraft draft = fixtures::draftWithLog();
    const DrawingDraft back = stored(draft);
    EXPECT_EQ(describe(back), describe(draft));
    const DrawingDraft backWithOriginalLog(back.background, back.committed, back.pending(), draft.undoLog(),
                                           back.liveSessionID, back.roomID, back.dismissed(), back.sealed());
    EXPECT_EQ(backWithOriginalLog, draft);
    // An addition is stored by its mark's id, so it reads back with the mark as it is now; every
    // other entry reads back exactly.
    for (size_t i = 0; i < draft.undoLog().size(); ++i) {
        if (const Mark* added = back.undoLog()[i].added()) {
            EXPECT_EQ(added->id(), draft.undoLog()[i].added()->id());
        } else {
            EXPECT_EQ(back.undoLog()[i], draft.undoLog()[i]) << i;
        }
    }
    EXPECT_EQ(*back.undoLog()[3].added(), draft.pending()[2]);
    EXPECT_EQ(stored(back), back);

    const json::Value document = documentOf(fixtures::draftWithLog());
    EXPECT_EQ(document["aspectWidth"], 4);
    EXPECT_EQ(document["aspectHeight"], 3);
    EXPECT_EQ(document["dismissed"], json::Value({"k", "zz"}));
    EXPECT_EQ(document["pendingStickers"][0]["frame"]["style"], "POLAROID");
    EXPECT_EQ(document["pendingStickers"][1]["shape"]["kind"], "HEXAGON");
    EXPECT_EQ(document["pending"][1]["tool"], "GLITTER");
    EXPECT_EQ(documentOf(fixtures::draftWithCleared())["backgroundColour"], -1);
}

TEST(DraftEnvelope, TheRedoLogAndAnOpenGestureAreNotStored) {
    const DrawingDraft undone = fixtures::draftWithLog().undo();
    EXPECT_TRUE(stored(undone).redoLog().empty());
    EXPECT_EQ(fixtures::edits(stored(undone).undoLog()), fixtures::edits(undone.undoLog()));
    const DrawingDraft open = fixtures::draftWithLog().beginErase().removeMarks({"g"});
    EXPECT_EQ(describe(stored(open)),
              "c=[k,kt,ky] p=[a,p,s,y] u=[+a,+b,+p,+t,+s,+f,+y,~p,{~f},-(b@1,t@4,f@6|k,zz)] r=[] d=[k,zz] "
              "s=[a] l=live-1/room-1 x=- e=-");
}

TEST(DraftEnvelope, ANonFiniteNumberFailsTheWrite) {
    Stroke broken = fixtures::lineStroke("a", 0.1f);
    broken.points[1].x = std::nanf("");
    const auto written = DraftEnvelope::encode(emptyDraft.add(broken));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, json::Error::Kind::nonFinite);
    EXPECT_EQ(written.error().path, "pending[0].points[1].x");
}

// Every value of a document, with its path as the reader names it and its JSON pointer.
void eachValue(const json::Value& value, const std::string& path, const json::Value::json_pointer& pointer,
               const std::function<void(const std::string&, const json::Value::json_pointer&)>& visit) {
    if (!path.empty()) {
        visit(path, pointer);
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            eachValue(member, path.empty() ? key : path + "." + key, pointer / key, visit);
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            eachValue(value[i], path + "[" + std::to_string(i) + "]", pointer / i, visit);
        }
    }
}

TEST(DraftEnvelope, AValueOfAnotherTypeAnywhereRefusesTheDocument) {
    for (const DrawingDraft& draft : {fixtures::draftWithLog(), fixtures::draftWithCleared()}) {
        const json::Value document = documentOf(draft);
        eachValue(document, "", json::Value::json_pointer(),
                  [&](const std::string& path, const json::Value::json_pointer& pointer) {
                      json::Value damaged = document;
                      damaged[pointer] = damaged[pointer].is_string() ? json::Value(7) : json::Value("x");
                      const auto read = readValue(damaged);
                      ASSERT_FALSE(read) << path;
                      EXPECT_EQ(read.error().path, path);
                  });
    }
}

bool optionalKey(const std::string& path) {
    static const std::set<std::string> optional{"committed",
                                                "background",
                                                "backgroundColour",
                                                "liveSessionId",
                                                "roomId",
                                                "pendingStickers",
                                                "committedStickers",
                                                "pendingFills",
                                                "committedFills",
                                                "editOrder",
                                                "clearedStrokes",
                                                "clearedStickers",
                                                "clearedFills",
                                                "clearedOrder",
                                                "clearedLiveSessionId",
                                                "clearedRoomId",
                                                "undoLog",
                                                "dismissed",
                                                "sealed",
                                                "committedOrder",
                                                "pendingStyles",
                                                "committedStyles",
                                                "clearedStyles",
                                                "brushVersion",
                                                "glitterColors",
                                                "brushRecipe",
                                                "pressure",
                                                "t",
                                                "frame",
                                                "shape",
                                                "backgroundArgb",
                                                "style",
                                                "isPaper",
                                                "markId",
                                                "grouped",
                                                "erasedStrokes",
                                                "erasedStickers",
                                                "erasedFills",
                                                "changedFrom",
                                                "changedFromStroke",
                                                "changedFromFill"};
    const std::string key = path.substr(path.rfind('.') + 1);
    if (path == "version") {
        return true;
    }
    const bool stickerText = key == "text" && !path.ends_with(".text.text");
    return optional.contains(key) || stickerText || path.ends_with(".frame.argb") ||
           path.ends_with(".shape.corner") || path.find(".parameters.") != std::string::npos;
}

TEST(DraftEnvelope, AMissingRequiredKeyAnywhereRefusesTheDocument) {
    for (const DrawingDraft& draft : {fixtures::draftWithLog(), fixtures::draftWithCleared()}) {
        const json::Value document = documentOf(draft);
        eachValue(document, "", json::Value::json_pointer(),
                  [&](const std::string& path, const json::Value::json_pointer& pointer) {
                      if (path.ends_with("]")) {
                          return;
                      }
                      json::Value damaged = document;
                      damaged[pointer.parent_pointer()].erase(pointer.back());
                      const auto read = readValue(damaged);
                      if (optionalKey(path)) {
                          EXPECT_TRUE(read) << path;
                      } else {
                          ASSERT_FALSE(read) << path;
                          EXPECT_EQ(read.error().kind, json::Error::Kind::missing) << path;
                          EXPECT_EQ(read.error().path, path);
                      }
                  });
    }
}

} // namespace
} // namespace orvi
