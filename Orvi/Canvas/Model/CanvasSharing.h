#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Live/StrokeBatcher.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasHand;
class CanvasInk;
class CanvasLive;
class CanvasSetup;

// The user's drawing going out to the live room. The stroke being drawn goes in batches of its
// settled points; every other change of the unposted marks is brought in step with what the peers
// were sent.
class CanvasSharing : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasHand& hand;
        const CanvasInk& ink;
        const CanvasLive& live;
    };

    explicit CanvasSharing(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    void beginLiveStroke();
    void streamLivePoints();
    // Before the stroke goes into the draft.
    void endLiveStroke();
    void cancelLiveStroke();
    // What the peers should have: the unsealed pending marks, the held sticker last.
    std::vector<Mark> marksToShare() const;
    // Withdraws what left, then sends what is new or changed.
    void syncSharedMarks();
    void shareMark(const Mark& mark);
    // A device that just came in gets the whole unposted drawing.
    void shareWithNewcomer();
    // The held sticker moved or changed but kept its id: shared at most every 50 ms, its last
    // state always.
    void shareHeldSticker();
    void stopHeldShare();
    // Ends the held sticker's share, waiting for it: for the model, while its parts still stand.
    void endWork() { heldShares_.end(); }
    bool working() const { return !heldShares_.isIdle(); }
    // Writes the room's ids into a draft with work that carries none yet.
    void stampDraftWithLiveRoom();
    // Announces the room commit of a post, which takes those marks out of what is shared.
    void withdrawSharedMarks(const IdSet& marks, const IdSet& comments);
    void withdrawAllSharedMarks();
    // Marks another device's room commit took: the peers hold them already.
    void forgetShared(const IdSet& marks);
    // Every mark the peers were sent and not told to drop, as it was sent.
    const std::map<std::string, Mark>& sharedMarks() const { return sharedMarks_; }
    int64_t sharedPoints() const { return sharedPoints_; }

  private:
    void sendAll(const std::vector<LiveStrokeOperation>& operations);
    void withdrawShared(const Mark& mark);
    QCoro::Task<> shareHeldStickerLater(std::chrono::milliseconds wait, CancellationToken token);

    Uses uses_;
    StrokeBatcher liveBatcher_;
    int64_t sharedPoints_ = 0;
    NormalizedPoint sharedStart_; // the first point of the stroke being drawn, as it went out
    // A device came into the room after the stroke being drawn began: it never heard the begin, so
    // the finished stroke goes to the room whole.
    bool strokeStartMissed_ = false;
    std::map<std::string, Mark> sharedMarks_;
    int64_t lastInHandShare_ = 0;
    bool heldShareWaiting_ = false;
    // The held sticker's share that waits, replaced when it is stopped.
    TaskScope heldShares_;
};

} // namespace orvi
