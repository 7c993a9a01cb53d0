#include "DraftFixtures.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Drawing/DraftRecords.h"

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

TEST(DraftEnvelope, IsWrittenAsTheLibraryWritesTheSameDocument) {
    for (const DrawingDraft& draft : {fixtures::draftWithLog(), fixtures::draftWithCleared(),
                                      fixtures::draftWithLog().beginErase().removeMarks({"g"}).endErase()}) {
        const std::string written = *DraftEnvelope::encode(draft);
        EXPECT_EQ(written, *json::dump(*json::parse(written)));
    }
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

// The fast parser reads what it takes as the strict one does; a leading byte-order mark, which only
// the strict one takes, sends the same text down the strict path.
void expectReadAlike(const std::string& text, const std::string& what) {
    const auto fast = DraftEnvelope::read(text);
    const auto strict = DraftEnvelope::read("\xEF\xBB\xBF" + text);
    ASSERT_EQ(fast.has_value(), strict.has_value()) << what;
    if (fast) {
        EXPECT_EQ(describe(*fast), describe(*strict)) << what;
        EXPECT_EQ(*fast, *strict) << what;
    } else {
        EXPECT_EQ(fast.error(), strict.error()) << what;
    }
}

TEST(DraftEnvelope, BothParsersReadEveryDocumentAlike) {
    const json::Value document = documentOf(fixtures::draftWithLog());
    const std::vector<json::Value> replacements{nullptr, "x", 1.5, -1, uint64_t{4294967296}};
    eachValue(document, "", json::Value::json_pointer(),
              [&](const std::string& path, const json::Value::json_pointer& pointer) {
                  for (const json::Value& replacement : replacements) {
                      json::Value damaged = document;
                      damaged[pointer] = replacement;
                      expectReadAlike(damaged.dump(), path + " = " + replacement.dump());
                  }
                  json::Value without = document;
                  if (without[pointer.parent_pointer()].is_object()) {
                      without[pointer.parent_pointer()].erase(pointer.back());
                      expectReadAlike(without.dump(), path + " removed");
                  }
              });
    const std::string text = document.dump();
    const std::string rest = text.substr(1);
    for (const std::string& variant : {
             "{\"version\":9," + rest, // a duplicate key: the last one counts
             "{\"version\":8,\"version\":1," + rest,
             "{\"aspectWidth\":18446744073709551616," + rest, // beyond 64 bits
             "{\"aspectWidth\":-9223372036854775809," + rest,
             "{\"aspectWidth\":9223372036854775808," + rest,
             "{\"aspectWidth\":1e400," + rest,
             "{\"roomId\":\"\\u0041\\ud83d\\ude00\"," + rest, // escapes
             "{\"roomId\":\"\\ud800\"," + rest,
             " \n" + text + "\t ",
             text + "x",
             text.substr(0, text.size() / 2),
         }) {
        expectReadAlike(variant, variant.substr(0, 60));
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

// A null reads as a missing key: a default or none where the key is optional, a refusal at its path
// where it is required.
TEST(DraftEnvelope, AMissingOrNullRequiredKeyAnywhereRefusesTheDocument) {
    for (const DrawingDraft& draft : {fixtures::draftWithLog(), fixtures::draftWithCleared()}) {
        const json::Value document = documentOf(draft);
        eachValue(document, "", json::Value::json_pointer(),
                  [&](const std::string& path, const json::Value::json_pointer& pointer) {
                      if (path.ends_with("]")) {
                          return;
                      }
                      json::Value erased = document;
                      erased[pointer.parent_pointer()].erase(pointer.back());
                      json::Value nulled = document;
                      nulled[pointer] = nullptr;
                      // A recipe's parameters map names to numbers; a null there is a malformed
                      // entry, not an absent key.
                      const bool mapEntry = path.find(".parameters.") != std::string::npos;
                      for (const bool isNull : {false, true}) {
                          const auto read = readValue(isNull ? nulled : erased);
                          if (optionalKey(path) && !(isNull && mapEntry)) {
                              ASSERT_TRUE(read) << path;
                              EXPECT_EQ(read, readValue(erased)) << path;
                          } else {
                              ASSERT_FALSE(read) << path;
                              EXPECT_EQ(read.error().kind, json::Error::Kind::missing) << path;
                              EXPECT_EQ(read.error().path, path);
                          }
                      }
                  });
    }
}

TEST(DraftEnvelope, NullSingleValuesTakeTheirDefaults) {
    DrawingDraft photo = fixtures::draftWithLog();
    photo.background = CanvasBackground::photo({"p", 4, 3, true});
    const json::Value document = documentOf(photo);
    const auto nulledAt = [&](const std::string& pointer) {
        json::Value nulled = document;
        nulled[json::Value::json_pointer(pointer)] = nullptr;
        return readValue(nulled);
    };
    EXPECT_EQ(nulledAt("/version"), readValue(document));
    const auto paper = nulledAt("/background/isPaper");
    ASSERT_TRUE(paper);
    EXPECT_FALSE(paper->background.photo()->isPaper);
}

json::Value emptyDocument() {
    return documentOf(emptyDraft);
}

TEST(DraftEnvelope, VersionsUpToTheCurrentOneAreRead) {
    for (const json::Value& version : {json::Value(8), json::Value(3), json::Value(0), json::Value(-2)}) {
        json::Value document = emptyDocument();
        document["version"] = version;
        EXPECT_TRUE(readValue(document)) << version;
    }
    json::Value unversioned = emptyDocument();
    unversioned.erase("version");
    EXPECT_TRUE(readValue(unversioned));
    json::Value newer = emptyDocument();
    newer["version"] = 9;
    EXPECT_EQ(readValue(newer).error(),
              (json::Error{json::Error::Kind::invalid, "version", "unsupported draft version"}));
    EXPECT_FALSE(DraftEnvelope::decode(newer.dump()));
}

TEST(DraftEnvelope, OlderDocumentsLackKeysThatTakeTheirDefaults) {
    const json::Value minimal = {
        {"version", 2}, {"aspectWidth", 3}, {"aspectHeight", 4}, {"pending", json::Value::array()}};
    EXPECT_EQ(readValue(minimal), emptyDraft);
    json::Value reshaped = documentOf(fixtures::draftWithCleared());
    reshaped["aspectWidth"] = 17;
    reshaped["aspectHeight"] = 1;
    EXPECT_EQ(readValue(reshaped), fixtures::draftWithCleared());
}

TEST(DraftEnvelope, NumbersOutsideTheirWidthRefuseTheDocument) {
    using Kind = json::Error::Kind;
    const json::Value document = documentOf(fixtures::draftWithLog());
    struct Case {
        std::string pointer;
        json::Value value;
        std::string path;
        Kind kind;
    };
    const std::vector<Case> cases{
        {"/pending/0/colorArgb", 2147483648LL, "pending[0].colorArgb", Kind::outOfRange},
        {"/pending/0/colorArgb", -2147483649LL, "pending[0].colorArgb", Kind::outOfRange},
        {"/pending/1/points/0/t", 4294967296LL, "pending[1].points[0].t", Kind::outOfRange},
        {"/pending/0/width", 1e39, "pending[0].width", Kind::outOfRange},
        {"/undoLog/10/erasedFills/0/fill/gridWidth", 1.5, "undoLog[10].erasedFills[0].fill.gridWidth",
         Kind::wrongType},
        {"/aspectWidth", 1.5, "aspectWidth", Kind::wrongType},
        {"/undoLog/10/erasedStrokes/0/index", 9.3e18, "undoLog[10].erasedStrokes[0].index", Kind::wrongType},
        {"/undoLog/10/erasedStrokes/0/index", 9223372036854775808ULL, "undoLog[10].erasedStrokes[0].index",
         Kind::outOfRange},
    };
    for (const Case& c : cases) {
        json::Value damaged = document;
        damaged[json::Value::json_pointer(c.pointer)] = c.value;
        const auto read = readValue(damaged);
        ASSERT_FALSE(read) << c.pointer;
        EXPECT_EQ(read.error().path, c.path);
        EXPECT_EQ(read.error().kind, c.kind) << c.path;
    }
}

TEST(DraftEnvelope, UnknownKeysAndWhitespaceAreIgnored) {
    const DrawingDraft draft = fixtures::draftWithLog();
    json::Value document = documentOf(draft);
    json::Value extended = document;
    eachValue(document, "", json::Value::json_pointer(),
              [&](const std::string&, const json::Value::json_pointer& pointer) {
                  if (document[pointer].is_object() && pointer.back() != "parameters") {
                      extended[pointer]["zzUnknown"] = {1, "two"};
                  }
              });
    extended["zzUnknown"] = nullptr;
    EXPECT_EQ(DraftEnvelope::decode(extended.dump(2)), stored(draft));
}

TEST(DraftEnvelope, ARefusedBrushRecipeRefusesTheDocumentButARefusedStrokeIsDropped) {
    json::Value document =
        documentOf(emptyDraft.add(fixtures::glitterStroke("g")).add(fixtures::lineStroke("a", 0.1f)));
    json::Value badRecipe = document;
    badRecipe["pending"][0]["brushRecipe"]["baseTool"] = "ERASER";
    const auto refused = readValue(badRecipe);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, json::Error::Kind::invalid);
    json::Value badStroke = document;
    badStroke["pending"][0]["width"] = 0;
    EXPECT_EQ(fixtures::ids(readValue(badStroke)->pending()), "[a]");
}

TEST(DraftEnvelope, BackgroundsFallBackFromPhotoToColourToBlank) {
    const json::Value photo = {{"photoId", "p"}, {"widthPx", 0}, {"heightPx", 10}};
    json::Value document = emptyDocument();
    document["background"] = photo;
    EXPECT_EQ(readValue(document)->background, CanvasBackground::blank());
    document["backgroundColour"] = -16777216;
    EXPECT_EQ(readValue(document)->background, CanvasBackground::colour(0xFF000000));
    document["background"]["widthPx"] = 10;
    EXPECT_EQ(readValue(document)->background,
              CanvasBackground::photo(*CanvasPhoto::make("p", 10, 10, false)));
}

TEST(DraftEnvelope, IdSetsAreReadAsSetsAndWrittenSorted) {
    json::Value document = emptyDocument();
    document["dismissed"] = {"b", "a", "b"};
    const DrawingDraft read = *readValue(document);
    EXPECT_EQ(read.dismissed(), (IdSet{"a", "b"}));
    EXPECT_EQ(documentOf(read)["dismissed"], json::Value({"a", "b"}));
}

TEST(DraftEnvelope, AClearedContributionNeedsAStoredRecord) {
    json::Value document = emptyDocument();
    document["clearedLiveSessionId"] = "live";
    EXPECT_FALSE(readValue(document)->cleared());
    json::Value refused = DraftRecords::stroke(fixtures::lineStroke("a", 0.1f));
    refused["width"] = 0;
    document["clearedStrokes"] = json::Value::array({refused});
    const auto cleared = readValue(document)->cleared();
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->marks.empty());
    EXPECT_EQ(cleared->liveSessionID, "live");
}

TEST(DraftEnvelope, BytesThatAreNoEnvelopeAreRefused) {
    for (const std::string_view bytes : {"", "not json", "[]", "8", "{\"pending\":[]", "null"}) {
        EXPECT_FALSE(DraftEnvelope::decode(bytes)) << bytes;
    }
    EXPECT_EQ(DraftEnvelope::read("[]").error().kind, json::Error::Kind::wrongType);
    EXPECT_EQ(DraftEnvelope::read("{").error().kind, json::Error::Kind::syntax);
}

} // namespace
} // namespace orvi
