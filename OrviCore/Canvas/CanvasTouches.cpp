#include "OrviCore/Canvas/CanvasTouches.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

float distance(const TouchSample& a, const TouchSample& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Milliseconds since the stroke began, rounded, within 0...UINT32_MAX; not finite gives 0.
uint32_t offsetMillis(double seconds) {
    const double millis = std::round(seconds * 1000);
    if (!std::isfinite(millis) || millis <= 0) {
        return 0;
    }
    return millis >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(millis);
}

} // namespace

TouchSample::TouchSample(int64_t touch, float x, float y, double time, std::optional<float> pressure,
                         bool pen)
    : touch(touch), x(x), y(y), time(time), pen(pen) {
    if (pressure) {
        // A pressure that is not finite says nothing: it counts as none pressed, never as full.
        this->pressure = std::isfinite(*pressure) && *pressure > 0 ? std::min(*pressure, 1.0f) : 0.0f;
    }
}

CanvasGeometry::Box CanvasTouches::viewedBox() const {
    return CanvasGeometry::viewed(box, scale_, panX_, panY_);
}

void CanvasTouches::setView(float scale, float panX, float panY) {
    scale_ = box.isEmpty() ? 1.0f : CanvasGeometry::clampedScale(scale);
    panX_ = CanvasGeometry::clampedPan(panX, box.width, scale_);
    panY_ = CanvasGeometry::clampedPan(panY, box.height, scale_);
}

std::optional<NormalizedPoint> CanvasTouches::point(const TouchSample& sample, double startedAt) const {
    const auto viewed = viewedBox();
    auto converted = CanvasGeometry::toNormalized(viewed, sample.x, sample.y);
    if (!converted || !std::isfinite(converted->x) || !std::isfinite(converted->y)) {
        return std::nullopt;
    }
    converted->pressure = sample.pressure;
    converted->timeOffsetMillis = offsetMillis(sample.time - startedAt);
    return converted;
}

void CanvasTouches::startStroke(const TouchSample& sample, std::optional<int64_t> moving, Events& events) {
    const auto start = point(sample, sample.time);
    if (!start) {
        if (moving) {
            startPinch(*moving, sample);
        } else {
            phase_ = Finished{};
        }
        return;
    }
    phase_ = Drawing{sample.touch, sample.time};
    events.push_back(CanvasInputEvent::begin(*start));
}

void CanvasTouches::startPinch(int64_t held, const TouchSample& sample) {
    const auto first = down_.find(held);
    const auto second = down_.find(sample.touch);
    if (first == down_.end() || second == down_.end()) {
        phase_ = Finished{};
        return;
    }
    const TouchSample& a = first->second;
    const TouchSample& b = second->second;
    phase_ = Pinch{
        .first = held,
        .second = sample.touch,
        .startDistance = std::max(distance(a, b), 1.0f),
        .startCentreX = (a.x + b.x) / 2,
        .startCentreY = (a.y + b.y) / 2,
        .startScale = scale_,
        .startPanX = panX_,
        .startPanY = panY_,
    };
}

CanvasTouches::Events CanvasTouches::began(const std::vector<TouchSample>& samples) {
    Events events;
    for (const auto& sample : samples) {
        down_.insert_or_assign(sample.touch, sample);
        if (std::holds_alternative<Idle>(phase_)) {
            if (!fingerMoves || sample.pen) {
                startStroke(sample, std::nullopt, events);
            } else {
                phase_ = Moving{sample.touch};
            }
        } else if (const auto* drawing = std::get_if<Drawing>(&phase_)) {
            events.push_back(CanvasInputEvent::cancel());
            startPinch(drawing->touch, sample);
        } else if (const auto* moving = std::get_if<Moving>(&phase_)) {
            const int64_t held = moving->touch;
            if (sample.pen) {
                startStroke(sample, held, events);
            } else {
                startPinch(held, sample);
            }
        }
    }
    return events;
}

CanvasTouches::Events CanvasTouches::viewEvent() const {
    return {CanvasInputEvent::view(scale_, panX_, panY_)};
}

CanvasTouches::Events CanvasTouches::moved(const std::vector<TouchSample>& samples) {
    if (samples.empty()) {
        return {};
    }
    if (const auto* moving = std::get_if<Moving>(&phase_)) {
        const auto held = down_.find(moving->touch);
        const auto last =
            std::ranges::find(samples.rbegin(), samples.rend(), moving->touch, &TouchSample::touch);
        if (held != down_.end() && last != samples.rend()) {
            const float dx = last->x - held->second.x;
            const float dy = last->y - held->second.y;
            for (const auto& sample : samples) {
                down_.insert_or_assign(sample.touch, sample);
            }
            if (box.isEmpty()) {
                return {};
            }
            setView(scale_, panX_ + dx, panY_ + dy);
            return viewEvent();
        }
    }
    for (const auto& sample : samples) {
        down_.insert_or_assign(sample.touch, sample);
    }
    if (const auto* drawing = std::get_if<Drawing>(&phase_)) {
        std::vector<NormalizedPoint> points;
        for (const auto& sample : samples) {
            if (sample.touch != drawing->touch) {
                continue;
            }
            if (const auto converted = point(sample, drawing->startedAt)) {
                points.push_back(*converted);
            }
        }
        if (points.empty()) {
            return {};
        }
        return {CanvasInputEvent::extend(std::move(points))};
    }
    if (const auto* pinch = std::get_if<Pinch>(&phase_)) {
        return pinchMoved(*pinch);
    }
    return {};
}

CanvasTouches::Events CanvasTouches::pinchMoved(const Pinch& pinch) {
    const auto first = down_.find(pinch.first);
    const auto second = down_.find(pinch.second);
    if (first == down_.end() || second == down_.end() || box.isEmpty()) {
        return {};
    }
    const TouchSample& a = first->second;
    const TouchSample& b = second->second;
    const float wanted =
        CanvasGeometry::clampedScale(distance(a, b) * pinch.startScale / pinch.startDistance);
    const auto zoomed = CanvasGeometry::zoomAbout(box, pinch.startCentreX, pinch.startCentreY,
                                                  pinch.startScale, pinch.startPanX, pinch.startPanY, wanted);
    // Zoom about where the pinch began and follow the fingers' midpoint.
    setView(wanted, zoomed.panX + ((a.x + b.x) / 2 - pinch.startCentreX),
            zoomed.panY + ((a.y + b.y) / 2 - pinch.startCentreY));
    return viewEvent();
}

CanvasTouches::Events CanvasTouches::ended(const std::vector<TouchSample>& samples) {
    Events events;
    for (const auto& sample : samples) {
        down_.erase(sample.touch);
        if (const auto* drawing = std::get_if<Drawing>(&phase_); drawing && drawing->touch == sample.touch) {
            events.push_back(CanvasInputEvent::end());
            phase_ = Finished{};
        } else if (const auto* pinch = std::get_if<Pinch>(&phase_);
                   pinch && (pinch->first == sample.touch || pinch->second == sample.touch)) {
            phase_ = Finished{};
        } else if (const auto* moving = std::get_if<Moving>(&phase_);
                   moving && moving->touch == sample.touch) {
            phase_ = Finished{};
        }
    }
    idleWhenAllLifted();
    return events;
}

CanvasTouches::Events CanvasTouches::cancelled(const std::vector<TouchSample>& samples) {
    Events events;
    for (const auto& sample : samples) {
        down_.erase(sample.touch);
        if (const auto* drawing = std::get_if<Drawing>(&phase_); drawing && drawing->touch == sample.touch) {
            events.push_back(CanvasInputEvent::cancel());
            phase_ = Finished{};
        }
    }
    idleWhenAllLifted();
    return events;
}

void CanvasTouches::idleWhenAllLifted() {
    if (down_.empty()) {
        phase_ = Idle{};
    }
}

} // namespace orvi
