#pragma once

#include "MarkFixtures.h"
#include "OrviCore/Drawing/DrawingDraft.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// A draft written as one line, so that a table of steps can check the whole draft after each step:
// "c=[x] p=[a,b] u=[+a,+b] r=[] d=[] s=[] l=live/room x=- e=-". Edits: "+a" added, "~a" changed,
// "-(a@0,b@1|d)" erased (positions, then dismissed ids), "{+a,~a}" grouped; "-" is an absent value.
namespace orvi::fixtures {

inline std::string joined(std::vector<std::string> parts, bool sorted = false) {
    if (sorted) {
        std::ranges::sort(parts);
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i ? "," : "") + parts[i];
    }
    return text;
}

inline std::string ids(const std::vector<Mark>& marks) {
    return "[" + joined(idsOf(marks)) + "]";
}

inline std::string ids(const IdSet& set) {
    return "[" + joined({set.begin(), set.end()}, true) + "]";
}

inline std::string edit(const DraftEdit& edit);

inline std::string edits(const std::vector<DraftEdit>& log) {
    std::vector<std::string> parts;
    for (const DraftEdit& entry : log) {
        parts.push_back(edit(entry));
    }
    return joined(parts);
}

inline std::string edit(const DraftEdit& entry) {
    if (const Mark* mark = entry.added()) {
        return "+" + mark->id();
    }
    if (const auto* changed = entry.changed()) {
        return "~" + changed->after.id();
    }
    if (const auto* erased = entry.erased()) {
        std::vector<std::string> removed;
        for (const IndexedMark& mark : erased->removed) {
            removed.push_back(mark.mark.id() + "@" + std::to_string(mark.index));
        }
        return "-(" + joined(removed) + "|" +
               joined({erased->dismissed.begin(), erased->dismissed.end()}, true) + ")";
    }
    return "{" + edits(*entry.grouped()) + "}";
}

inline std::string live(const std::optional<std::string>& session, const std::optional<std::string>& room) {
    return session.value_or("-") + "/" + room.value_or("-");
}

inline std::string describe(const DrawingDraft& draft) {
    std::string text = "c=" + ids(draft.committed) + " p=" + ids(draft.pending()) + " u=[" +
                       edits(draft.undoLog()) + "] r=[" + edits(draft.redoLog()) +
                       "] d=" + ids(draft.dismissed()) + " s=" + ids(draft.sealed()) +
                       " l=" + live(draft.liveSessionID, draft.roomID);
    const auto& cleared = draft.cleared();
    text += " x=" +
            (cleared ? "(" + ids(cleared->marks) + " " + live(cleared->liveSessionID, cleared->roomID) + ")"
                     : std::string("-"));
    const auto& erasing = draft.erasing();
    text += " e=" + (erasing ? "(" + ids(erasing->before) + " " + ids(erasing->removedIDs) + " " +
                                   ids(erasing->dismissedIDs) + ")"
                             : std::string("-"));
    return text;
}

// One step of a walk: what to do to the draft and the whole draft expected after it.
struct Step {
    std::string what;
    std::function<DrawingDraft(const DrawingDraft&)> apply;
    std::string expected;
};

// Horizontal strokes across the canvas at height y, apart enough for an eraser of radius 0.01.
inline Stroke lineStroke(const std::string& id, float y) {
    return *stroke(id, {{0.1f, y, {}, {}}, {0.9f, y, {}, {}}});
}

inline Mark ink(const std::string& id, float y = 0.5f) {
    return Mark::ink(lineStroke(id, y));
}

} // namespace orvi::fixtures
