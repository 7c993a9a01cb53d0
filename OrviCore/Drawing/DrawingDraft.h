#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/DraftIdTally.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvi {

// An erase gesture in progress.
struct EraseGesture {
    MarkList before; // the pending marks when the gesture began
    std::optional<std::string> liveSessionID;
    std::optional<std::string> roomID;
    IdSet removedIDs;   // taken out of the pending marks so far
    IdSet dismissedIDs; // added to the dismissed ids so far

    friend bool operator==(const EraseGesture&, const EraseGesture&) = default;
};

// Pending marks taken away by clearing, kept so that redo can bring them back.
struct ClearedContribution {
    MarkList marks;
    std::optional<std::string> liveSessionID;
    std::optional<std::string> roomID;

    friend bool operator==(const ClearedContribution&, const ClearedContribution&) = default;
};

struct DraftEnvelope;

// The editable state of one note: the note's marks, the marks drawn on top of them and not yet
// sent, the logs that undo and redo walk, and an erase gesture that may be in progress.
//
// A value: every operation returns a new draft and leaves this one as it was; an operation with
// nothing to do returns an equal draft. Marks are told apart by their id only.
class DrawingDraft {
  public:
    // The live ids that a post from a live room brings along.
    struct Occasion {
        std::optional<std::string> liveSessionID;
        std::optional<std::string> roomID;
    };

    // Checks nothing; the redo log starts empty and there is neither a gesture nor a cleared
    // contribution.
    DrawingDraft(CanvasBackground background, MarkList committed, MarkList pending, EditLog undoLog,
                 std::optional<std::string> liveSessionID, std::optional<std::string> roomID, IdSet dismissed,
                 IdSet sealed);
    // A note opened for drawing: its marks are committed and nothing is pending.
    static DrawingDraft of(const Drawing& drawing);

    // What callers may set directly.
    CanvasBackground background;
    std::optional<std::string> liveSessionID;
    std::optional<std::string> roomID;
    MarkList committed;

    const MarkList& pending() const { return pending_; }
    const EditLog& undoLog() const { return undoLog_; }
    const EditLog& redoLog() const { return redoLog_; }
    const std::optional<EraseGesture>& erasing() const { return erasing_; }
    const std::optional<ClearedContribution>& cleared() const { return cleared_; }
    // Ids of marks outside the pending list that the user erased.
    const IdSet& dismissed() const { return dismissed_; }
    // Ids of pending marks already on their way into the note; they are neither undone, cleared nor
    // unsaved work.
    const IdSet& sealed() const { return sealed_; }

    CanvasAspectRatio aspectRatio() const { return background.aspectRatio(); }
    // The committed marks, then the pending ones.
    std::vector<Mark> visibleMarks() const;
    bool canUndo() const;
    bool canRedo() const { return cleared_.has_value() || !redoLog_.empty(); }
    bool hasUnsavedWork() const;

    // The pending marks that are not sealed, in order.
    std::vector<Mark> unsealedPending() const;
    // The undo log without entries about marks that left, and with an entry for every unsealed
    // pending mark that has none.
    std::vector<DraftEdit> effectiveUndoLog() const;

    // Adding and changing marks. A stroke without points is not added.
    DrawingDraft add(const Stroke& stroke) const;
    DrawingDraft add(const Sticker& sticker) const;
    DrawingDraft add(const Fill& fill) const;
    DrawingDraft add(const StyleEdit& edit) const;
    // Replaces the pending mark of the sticker's id.
    DrawingDraft change(const Sticker& sticker) const;
    // Recolours the pending stroke or fill of that id, unless it is sealed or not restylable.
    DrawingDraft recolorPending(const std::string& id, uint32_t argb) const;
    // Folds the last `count` undo entries into one, when they are all additions or changes.
    DrawingDraft groupLastEdits(int64_t count) const;

    DrawingDraft undo() const;
    // Brings back a cleared contribution if there is one, else the newest undone edit.
    DrawingDraft redo() const;

    // Erasing. Each removing operation outside a gesture runs as a gesture of its own.
    DrawingDraft beginErase() const;
    // Removes the pending strokes and fills under the eraser.
    DrawingDraft erase(const NormalizedPoint& at, float radius) const;
    DrawingDraft removeMarks(const IdSet& ids) const;
    DrawingDraft dismiss(const IdSet& ids) const;
    // Dismisses the given strokes (drawn elsewhere) that the eraser touches.
    DrawingDraft eraseHandedOver(const std::vector<Stroke>& strokes, const NormalizedPoint& at,
                                 float radius) const;
    // Closes the gesture and records what it did as one undo entry.
    DrawingDraft endErase() const;

    // Moves the unsealed pending marks into the cleared contribution.
    DrawingDraft clearPending() const;
    // Marks pending ids as committed elsewhere; both logs are emptied.
    DrawingDraft seal(const IdSet& ids) const;
    // Puts the draft on the note's new committed marks, which the pending marks of their ids leave.
    DrawingDraft rebased(std::vector<Mark> onto, CanvasBackground background) const;
    // A fresh draft of the unsealed pending marks followed by the given marks not among them.
    DrawingDraft posting(const std::vector<Mark>& marks, const Occasion& occasion) const;
    // None when the draft holds any mark.
    std::optional<DrawingDraft> withBackground(CanvasBackground background) const;

    friend bool operator==(const DrawingDraft&, const DrawingDraft&) = default;

  private:
    friend struct DraftEnvelope;

    static std::vector<DraftEdit> prunedUndoLog(const EditLog& log, const MarkList& marks);
    DrawingDraft finishingErase() const { return erasing_ ? endErase() : *this; }
    DrawingDraft appendingMark(Mark mark) const;
    DrawingDraft replacingPending(const Mark& before, const Mark& after) const;
    DrawingDraft removingPending(const IdSet& ids) const;
    // Records an entry: the redo log and the cleared contribution go.
    void forgetUndone();
    // Whether every mark the entry names is pending and unsealed, so that an effective undo log
    // stays effective with it. Newest marks are looked for first.
    bool concernsUnsealedPending(const DraftEdit& edit) const;
    // The tally of a draft whose undo log is known to be effective; none during a gesture, since
    // closing it changes the marks.
    std::optional<DraftIdTally> settledTally() const { return erasing_ ? std::nullopt : undoLogHint_.tally; }
    // Lets the draft be known to have an effective undo log when it has one: with the tally brought
    // up to date by the edit, or a fresh one when the edit pruned the log.
    void settleIf(bool effective, std::optional<DraftIdTally> tally);
    void dropLiveIDsWhenEmpty();

    MarkList pending_;
    EditLog undoLog_;
    EditLog redoLog_;
    std::optional<EraseGesture> erasing_;
    std::optional<ClearedContribution> cleared_;
    IdSet dismissed_;
    IdSet sealed_;

    // Whether the undo log is known to equal its effective log, so that the next edit need not prune
    // it again, and then the tally of the draft's ids, so that undo need not search every mark. Only
    // an edit that keeps the log so sets it on the draft it returns; any copy of a draft, which every
    // other operation starts from, forgets it. It says nothing of the draft's value: all hints
    // compare equal.
    struct SettledHint {
        std::optional<DraftIdTally> tally; // present when the log is known to be effective
        // On a draft that undo returned, the tally of the draft it undid, when redoing the entry
        // brings back just those counts.
        std::optional<DraftIdTally> beforeUndo;

        SettledHint() = default;
        SettledHint(const SettledHint&) {}
        SettledHint(SettledHint&& other) noexcept
            : tally(std::exchange(other.tally, std::nullopt)),
              beforeUndo(std::exchange(other.beforeUndo, std::nullopt)) {}
        SettledHint& operator=(const SettledHint&) {
            tally.reset();
            beforeUndo.reset();
            return *this;
        }
        SettledHint& operator=(SettledHint&& other) noexcept {
            tally = std::exchange(other.tally, std::nullopt);
            beforeUndo = std::exchange(other.beforeUndo, std::nullopt);
            return *this;
        }
        friend bool operator==(const SettledHint&, const SettledHint&) { return true; }
    };
    SettledHint undoLogHint_;
};

} // namespace orvi
