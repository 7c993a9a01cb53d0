#pragma once

#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Live/LiveOperations.h"
#include "OrviCore/Live/SharedList.h"

#include <set>
#include <string>
#include <vector>

namespace orvi {

// What one remote device has drawn in a live session: the strokes it is still drawing and the marks
// it has finished. Each operation gives the next value; one that is invalid or names nothing known
// changes nothing beyond the removals its rule makes first. Copies share their lists, and an
// operation copies only the lists it changes.
class RemoteStrokes {
  public:
    RemoteStrokes() = default;
    RemoteStrokes(std::vector<Stroke> inProgress, std::vector<Mark> completedMarks)
        : inProgress_(std::move(inProgress)), completedMarks_(std::move(completedMarks)) {}

    // Begun and not yet ended, in the order they began.
    const std::vector<Stroke>& inProgress() const { return inProgress_.items(); }
    // Ended strokes, placed stickers, fills and restyles, in the order they were finished or placed.
    const std::vector<Mark>& completedMarks() const { return completedMarks_.items(); }
    std::vector<Stroke> completed() const { return strokes(completedMarks()); }
    std::vector<Sticker> stickers() const { return orvi::stickers(completedMarks()); }
    bool isEmpty() const { return inProgress_.empty() && completedMarks_.empty(); }

    // Strokes, stickers and fills are authored by (userId, deviceId), already checked by the caller.
    RemoteStrokes applying(const LiveStrokeOperation& operation, const std::string& userId,
                           const std::string& deviceId) const;
    RemoteStrokes applying(const LiveStickerOperation& operation, const std::string& userId,
                           const std::string& deviceId) const;
    RemoteStrokes applying(const LiveFillOperation& operation, const std::string& userId,
                           const std::string& deviceId) const;
    // An edit keeps its own author.
    RemoteStrokes applying(const LiveStyleOperation& operation) const;

    RemoteStrokes clearingInProgress() const;
    // Without the strokes in progress and the marks of any kind whose id is in `ids`.
    RemoteStrokes removing(const std::set<std::string>& ids) const;

    friend bool operator==(const RemoteStrokes&, const RemoteStrokes&) = default;

  private:
    SharedList<Stroke> inProgress_;
    SharedList<Mark> completedMarks_;

    RemoteStrokes begin(const LiveStrokeOperation::Begin& begin, const std::string& userId,
                        const std::string& deviceId) const;
    RemoteStrokes extend(const LiveStrokeOperation::Points& points) const;
    RemoteStrokes end(const std::string& strokeId) const;
    RemoteStrokes cancel(const std::string& strokeId) const;
};

} // namespace orvi
