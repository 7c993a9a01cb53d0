#include "OrviCore/Stamps/Stamps.h"

#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Stamps/StrokeNoise.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvi::Stamps {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

struct Vector {
    float x;
    float y;
};

float length(Vector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The stroke's points in isotropic canvas-width units, with each segment's length.
struct Path {
    std::vector<Vector> points;
    std::vector<float> segments; // segments[k] runs from point k - 1 to k; segments[0] is 0

    Path(const Stroke& stroke, float aspect) {
        points.reserve(stroke.points.size());
        segments.reserve(stroke.points.size());
        for (const auto& point : stroke.points) {
            const Vector here{point.x, point.y / aspect};
            segments.push_back(points.empty() ? 0.0f
                                              : length({here.x - points.back().x, here.y - points.back().y}));
            points.push_back(here);
        }
    }

    Vector segment(size_t k) const { return {points[k].x - points[k - 1].x, points[k].y - points[k - 1].y}; }

    // From point 0 towards the first point that differs from it, or along x.
    Vector initialDirection() const {
        for (size_t k = 1; k < points.size(); ++k) {
            const Vector offset{points[k].x - points[0].x, points[k].y - points[0].y};
            const float reach = length(offset);
            if (reach > 0) {
                return {offset.x / reach, offset.y / reach};
            }
        }
        return {1, 0};
    }
};

float clamp01(float x) {
    return x > 0 ? std::min(x, 1.0f) : 0.0f;
}

std::vector<float> intensities(const Stroke& stroke, const Path& path, const DynamicsSpec& dynamics,
                               float width) {
    const auto& points = stroke.points;
    std::vector<float> result(points.size(), neutralIntensity);
    const float sizeRange = width * (dynamics.maxSize - dynamics.minSize);
    // 0 for no limit on how fast the intensity may change.
    const float taperRate = sizeRange > 0 && dynamics.maxTaper > 0 ? dynamics.maxTaper / sizeRange : 0.0f;
    std::optional<float> speed;
    std::optional<float> previous;
    for (size_t k = 0; k < points.size(); ++k) {
        if (points[k].pressure) {
            result[k] = clamp01(*points[k].pressure);
            continue;
        }
        const size_t d = k == 0 ? 1 : k;
        if (d >= points.size() || !points[d].timeOffsetMillis || !points[d - 1].timeOffsetMillis) {
            continue;
        }
        const auto dt = static_cast<int32_t>(*points[d].timeOffsetMillis - *points[d - 1].timeOffsetMillis);
        if (dt >= 1) {
            const float elapsed = static_cast<float>(dt);
            const float measured = path.segments[d] * 1000 / elapsed;
            const float blend = dynamics.speedSettleMillis > 0
                                    ? 1 - std::exp(-elapsed / dynamics.speedSettleMillis)
                                    : speedSmoothing;
            speed = speed ? *speed + (measured - *speed) * blend : measured;
        }
        if (!speed) {
            continue;
        }
        const float e = clamp01(*speed / dynamics.fastSpeed);
        float intensity = dynamics.speed == SpeedResponse::fastIsHeavy ? e : 1 - e;
        if (taperRate > 0 && previous && k > 0) {
            const float most = taperRate * path.segments[k];
            intensity = std::clamp(intensity, *previous - most, *previous + most);
        }
        result[k] = intensity;
        previous = intensity;
    }
    return result;
}

// The direction of a stroke-following stamp: taken over the reach behind it, so it turns smoothly.
class Heading {
  public:
    // Without `follows` every stamp keeps angle 0 and nothing is prepared.
    Heading(const Path& path, float reach, bool follows) : path_(path), reach_(reach), follows_(follows) {
        if (!follows) {
            return;
        }
        cumulative_.reserve(path.points.size());
        float total = 0;
        for (float segment : path.segments) {
            total += segment;
            cumulative_.push_back(total);
        }
    }

    // Degrees; `fallback` is used where the path has not moved over the reach.
    float angleAt(float distance, Vector fallback) const {
        if (!follows_) {
            return 0;
        }
        const float total = cumulative_.back();
        const float ahead = distance >= reach_ ? distance : std::min(total, reach_);
        const Vector from = positionAt(std::max(ahead - reach_, 0.0f));
        const Vector to = positionAt(ahead);
        Vector direction{to.x - from.x, to.y - from.y};
        if (direction.x == 0 && direction.y == 0) {
            direction = fallback;
        }
        return static_cast<float>(std::atan2(double(direction.y), double(direction.x)) * degreesPerRadian);
    }

  private:
    Vector positionAt(float distance) const {
        const float a = std::clamp(distance, 0.0f, cumulative_.back());
        if (cumulative_.size() < 2) {
            return path_.points[0];
        }
        const auto end = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), a);
        const size_t k =
            end == cumulative_.end() ? cumulative_.size() - 1 : size_t(end - cumulative_.begin());
        const float span = path_.segments[k];
        const float t = span > 0 ? (a - cumulative_[k - 1]) / span : 0.0f;
        const Vector step = path_.segment(k);
        return {path_.points[k - 1].x + step.x * t, path_.points[k - 1].y + step.y * t};
    }

    const Path& path_;
    float reach_;
    bool follows_;
    std::vector<float> cumulative_;
};

// Room for every stamp the walk can place, so the list never grows while it is built: the path
// length over the shortest step any intensity gives, at least 256 and at most the cap.
size_t expectedCount(const Path& path, const ProceduralStamp& tip, const DynamicsSpec& dynamics,
                     float width) {
    float length = 0;
    for (float segment : path.segments) {
        length += segment;
    }
    const float shortest =
        std::max(width * tip.spacing * std::min({dynamics.size(0), dynamics.size(1), 1.0f}), minStep);
    const float count = length / shortest + 2;
    if (!(count < static_cast<float>(maxStamps))) {
        return maxStamps;
    }
    return std::max(static_cast<size_t>(count), size_t{256});
}

// A canvas aspect that is no positive number counts as square.
float usableAspect(float aspect) {
    return std::isfinite(aspect) && aspect > 0 ? aspect : 1.0f;
}

float steadyReach(float width) {
    return std::max(width * ProceduralStamp::steadyReach, minSteadyReach);
}

} // namespace

std::vector<Stamp> along(const Stroke& stroke, const BrushSpec& spec, float canvasAspect) {
    if (!spec.stamp || stroke.points.empty()) {
        return {};
    }
    const float aspect = usableAspect(canvasAspect);
    const ProceduralStamp& tip = *spec.stamp;
    const DynamicsSpec& dynamics = spec.dynamics;
    const float width = stroke.width * spec.widthFactor;
    const Path path(stroke, aspect);
    std::vector<Stamp> stamps;
    stamps.reserve(expectedCount(path, tip, dynamics, width));
    const auto intensity = intensities(stroke, path, dynamics, width);
    const Heading heading(path, steadyReach(width), tip.followsStroke);
    StrokeNoise noise(stroke.strokeID);

    const auto place = [&](Vector at, Vector along, float level, float distance) {
        const float scatter = noise.next();
        const float turn = noise.next();
        const float shrink = noise.next();
        const float fade = noise.next();
        const float size = width * dynamics.size(level) * (1 - tip.sizeJitter * (shrink + 1) / 2);
        const float offset = scatter * tip.scatter * size;
        const float pathAngle = heading.angleAt(distance, along);
        stamps.push_back(Stamp{
            .x = at.x - offset * along.y,
            .y = (at.y + offset * along.x) * aspect,
            .size = size,
            .angleDegrees = tip.angleDegrees + tip.angleJitterDegrees * turn + pathAngle,
            .alpha = tip.flow * dynamics.flow(level) * (1 - tip.flowJitter * (fade + 1) / 2),
            .distance = distance,
        });
    };
    const auto stepAfter = [&](float level) {
        return std::max(width * tip.spacing * dynamics.size(level), minStep);
    };

    place(path.points[0], path.initialDirection(), intensity[0], 0);
    float remaining = stepAfter(intensity[0]);
    float before = 0;
    for (size_t k = 1; k < path.points.size() && stamps.size() < maxStamps; ++k) {
        const float span = path.segments[k];
        if (span == 0) {
            continue;
        }
        const Vector step = path.segment(k);
        const Vector direction{step.x / span, step.y / span};
        if (remaining > span) {
            remaining -= span;
            before += span;
            continue;
        }
        float t = remaining;
        while (true) {
            const float f = t / span;
            const Vector at{path.points[k - 1].x + step.x * f, path.points[k - 1].y + step.y * f};
            const float level = intensity[k - 1] + f * (intensity[k] - intensity[k - 1]);
            place(at, direction, level, before + t);
            if (stamps.size() >= maxStamps) {
                return stamps;
            }
            const float next = stepAfter(level);
            if (t + next > span) {
                remaining = next - (span - t);
                break;
            }
            t += next;
        }
        before += span;
    }
    return stamps;
}

bool settled(const Stroke& stroke, const BrushSpec& spec, float aspect) {
    if (!spec.stamp || !spec.stamp->followsStroke) {
        return true;
    }
    if (stroke.points.size() < 2) {
        return false;
    }
    const Path path(stroke, usableAspect(aspect));
    const float reach = steadyReach(stroke.width * spec.widthFactor);
    float travelled = 0;
    for (float segment : path.segments) {
        travelled += segment;
        if (travelled >= reach) {
            return true;
        }
    }
    return false;
}

} // namespace orvi::Stamps
