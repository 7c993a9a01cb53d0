#pragma once

#include "DraftDescription.h"
#include "MarkFixtures.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Drawing/DrawingDraft.h"

// Drafts that hold every kind of record the draft file stores.
namespace orvi::fixtures {

inline Stroke glitterStroke(const std::string& id) {
    const auto recipe = *BrushRecipe::make("sparkly", 1, "GLITTER", 2, {{"stampFlow", 0.5f}});
    return *Stroke::make(id, "user", "device", DrawingTool::glitter, 0xFFAABBCC, 0.05f,
                         {{0.1f, 0.2f, 0.5f, 12}, {0.3f, 0.4f, {}, 1234}}, 2, {0xFFAABBCC, 0xFF112233},
                         recipe);
}

inline Sticker framedPicture(const std::string& id, float x = 0.25f) {
    return *Sticker::make(id, "user", "device", "image-" + id, {x, 0.75f, {}, {}}, 0.3f, 45, 1.5f, {},
                          ImageFrame(0xFF00FF00, 0.1f, 0.2f, RevisionWire::FrameStyle::polaroid), {});
}

inline Sticker writtenText(const std::string& id) {
    return *Sticker::make(
        id, "user", "device", "", {0.5f, 0.5f, {}, {}}, 0.6f, -10, 3,
        WrittenText("hi \"there\"\n", RevisionWire::TextFont::groovy, 0xFF000000, 0x80FFFFFF), {}, {});
}

inline Sticker shapeSticker(const std::string& id) {
    return *sticker(id, {0.4f, 0.6f, {}, {}}, 0.4f, 1.5f, 30,
                    PlacedShape::make(ShapeKind::hexagon, 0xFF0000FF, 0.05f, 0.3f));
}

inline Fill smallFill(const std::string& id) {
    return *fill(id, 3, 3, {true, false, true, false, true});
}

// A draft on a paper picture with live ids, committed and pending marks of every kind, sealed and
// dismissed ids, and an undo log of every kind of entry.
inline DrawingDraft draftWithLog() {
    const CanvasBackground paper = CanvasBackground::photo(*CanvasPhoto::make("paper", 4032, 3024, true));
    DrawingDraft draft = DrawingDraft::of(Drawing{paper,
                                                  {ink("k", 0.9f), Mark::image(writtenText("kt")),
                                                   Mark::restyle(*restyle("ky", "k", 1))}})
                             .add(lineStroke("a", 0.1f))
                             .seal({"a"})
                             .add(lineStroke("b", 0.3f))
                             .add(glitterStroke("g"))
                             .add(framedPicture("p"))
                             .add(writtenText("t"))
                             .add(shapeSticker("s"))
                             .add(smallFill("f"))
                             .add(*restyle("y", "g", 0xFF123456))
                             .change(framedPicture("p", 0.5f))
                             .recolorPending("g", 0xFF00AA00)
                             .recolorPending("f", 0xFF0000AA)
                             .groupLastEdits(2)
                             .beginErase()
                             .removeMarks({"b", "t", "f"})
                             .dismiss({"k", "zz"})
                             .endErase();
    draft.liveSessionID = "live-1";
    draft.roomID = "room-1";
    return draft;
}

// A draft whose unsealed marks were cleared, on a colour background.
inline DrawingDraft draftWithCleared() {
    DrawingDraft draft =
        DrawingDraft::of(Drawing{CanvasBackground::colour(0xFFFFFFFF), {Mark::fill(smallFill("kf"))}})
            .add(lineStroke("a", 0.1f))
            .add(glitterStroke("g"))
            .add(framedPicture("p"))
            .add(smallFill("f"))
            .add(*restyle("y", "g", 0xFF123456));
    draft.liveSessionID = "live-2";
    return draft.seal({"a"}).clearPending();
}

} // namespace orvi::fixtures
