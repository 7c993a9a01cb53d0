#include "OrviCore/Live/RemoteStrokes.h"

#include <algorithm>

namespace orvi {

namespace {

auto strokeWithId(const std::string& id) {
    return [&id](const Stroke& stroke) { return stroke.strokeID == id; };
}

auto markWithId(const std::string& id) {
    return [&id](const Mark& mark) { return mark.id() == id; };
}

auto inkWithId(const std::string& id) {
    return [&id](const Mark& mark) { return mark.ink() && mark.ink()->strokeID == id; };
}

auto imageWithId(const std::string& id) {
    return [&id](const Mark& mark) { return mark.image() && mark.image()->stickerID == id; };
}

auto restyleWithId(const std::string& id) {
    return [&id](const Mark& mark) { return mark.restyle() && mark.restyle()->editID == id; };
}

// The same stroke through the checks of a new one, with other points.
std::optional<Stroke> remade(const Stroke& stroke, std::vector<NormalizedPoint> points) {
    return Stroke::make(stroke.strokeID, stroke.authorUserID, stroke.authorDeviceID, stroke.tool,
                        stroke.colorARGB, stroke.width, std::move(points), stroke.brushVersion,
                        stroke.glitterColors, stroke.brushRecipe);
}

} // namespace

RemoteStrokes RemoteStrokes::applying(const LiveStrokeOperation& operation, const std::string& userId,
                                      const std::string& deviceId) const {
    if (const auto* begun = operation.as<LiveStrokeOperation::Begin>()) {
        return begin(*begun, userId, deviceId);
    }
    if (const auto* points = operation.as<LiveStrokeOperation::Points>()) {
        return extend(*points);
    }
    if (operation.as<LiveStrokeOperation::End>()) {
        return end(operation.strokeId());
    }
    return cancel(operation.strokeId());
}

RemoteStrokes RemoteStrokes::begin(const LiveStrokeOperation::Begin& begin, const std::string& userId,
                                   const std::string& deviceId) const {
    RemoteStrokes next = *this;
    next.inProgress_ = inProgress_.removing(strokeWithId(begin.strokeId));
    auto stroke = Stroke::make(begin.strokeId, userId, deviceId, begin.tool, begin.colorARGB, begin.width,
                               begin.points, begin.brushVersion, begin.glitterColors, begin.brushRecipe);
    if (stroke) {
        next.inProgress_ = next.inProgress_.appending(std::move(*stroke));
    }
    return next;
}

RemoteStrokes RemoteStrokes::extend(const LiveStrokeOperation::Points& points) const {
    const auto& strokes = inProgress();
    const auto found = std::ranges::find_if(strokes, strokeWithId(points.strokeId));
    if (found == strokes.end()) {
        return *this;
    }
    std::vector<NormalizedPoint> grown;
    grown.reserve(found->points.size() + points.points.size());
    grown = found->points;
    grown.insert(grown.end(), points.points.begin(), points.points.end());
    auto stroke = remade(*found, std::move(grown));
    if (!stroke) {
        return *this;
    }
    RemoteStrokes next = *this;
    next.inProgress_ =
        inProgress_.replacing(static_cast<size_t>(found - strokes.begin()), std::move(*stroke));
    return next;
}

RemoteStrokes RemoteStrokes::end(const std::string& strokeId) const {
    const auto& strokes = inProgress();
    const auto found = std::ranges::find_if(strokes, strokeWithId(strokeId));
    if (found == strokes.end() || found->points.empty()) {
        return cancel(strokeId);
    }
    Stroke finished = *found;
    const auto index = static_cast<size_t>(found - strokes.begin());
    RemoteStrokes next = *this;
    next.inProgress_ = inProgress_.removingAt(index);
    next.completedMarks_ =
        completedMarks_.removing(inkWithId(strokeId)).appending(Mark::ink(std::move(finished)));
    return next;
}

RemoteStrokes RemoteStrokes::cancel(const std::string& strokeId) const {
    RemoteStrokes next = *this;
    next.inProgress_ = inProgress_.removing(strokeWithId(strokeId));
    next.completedMarks_ = completedMarks_.removing(inkWithId(strokeId));
    return next;
}

RemoteStrokes RemoteStrokes::applying(const LiveStickerOperation& operation, const std::string& userId,
                                      const std::string& deviceId) const {
    RemoteStrokes next = *this;
    if (const auto* withdraw = operation.as<LiveStickerOperation::Withdraw>()) {
        next.completedMarks_ = completedMarks_.removing(imageWithId(withdraw->stickerId));
        return next;
    }
    const LivePlacement& place = *operation.as<LivePlacement>();
    next.completedMarks_ = completedMarks_.removing(imageWithId(place.stickerId));
    auto sticker =
        Sticker::make(place.stickerId, userId, deviceId, place.imageId, place.center, place.width,
                      place.rotationDegrees, place.aspectRatio, place.text, place.frame, place.shape);
    if (sticker) {
        next.completedMarks_ = next.completedMarks_.appending(Mark::image(std::move(*sticker)));
    }
    return next;
}

RemoteStrokes RemoteStrokes::applying(const LiveFillOperation& operation, const std::string& userId,
                                      const std::string& deviceId) const {
    RemoteStrokes next = *this;
    if (const auto* withdraw = operation.as<LiveFillOperation::Withdraw>()) {
        next.completedMarks_ = completedMarks_.removing(markWithId(withdraw->fillId));
        return next;
    }
    const Fill& placed = *operation.as<Fill>();
    // The carrier is the author, whatever the fill names.
    auto fill = Fill::make(placed.fillID, userId, deviceId, placed.gridWidth, placed.gridHeight,
                           placed.algorithmVersion, placed.colorARGB, placed.packedMask);
    if (!fill) {
        return *this;
    }
    next.completedMarks_ =
        completedMarks_.removing(markWithId(placed.fillID)).appending(Mark::fill(std::move(*fill)));
    return next;
}

RemoteStrokes RemoteStrokes::applying(const LiveStyleOperation& operation) const {
    RemoteStrokes next = *this;
    if (const auto* withdraw = operation.as<LiveStyleOperation::Withdraw>()) {
        next.completedMarks_ = completedMarks_.removing(restyleWithId(withdraw->editId));
        return next;
    }
    const StyleEdit& edit = *operation.as<StyleEdit>();
    next.completedMarks_ = completedMarks_.removing(markWithId(edit.editID)).appending(Mark::restyle(edit));
    return next;
}

RemoteStrokes RemoteStrokes::clearingInProgress() const {
    RemoteStrokes next = *this;
    next.inProgress_ = {};
    return next;
}

RemoteStrokes RemoteStrokes::removing(const std::set<std::string>& ids) const {
    RemoteStrokes next = *this;
    next.inProgress_ =
        inProgress_.removing([&](const Stroke& stroke) { return ids.contains(stroke.strokeID); });
    next.completedMarks_ =
        completedMarks_.removing([&](const Mark& mark) { return ids.contains(mark.id()); });
    return next;
}

} // namespace orvi
