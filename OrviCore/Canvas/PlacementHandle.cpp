#include "OrviCore/Canvas/PlacementHandle.h"

#include <cmath>
#include <numbers>

namespace orvi::PlacementHandle {

std::optional<Transform> transform(Point centre, Point from, Point to, float minReach) {
    const float fx = from.x - centre.x, fy = from.y - centre.y;
    const float tx = to.x - centre.x, ty = to.y - centre.y;
    const float reachFrom = std::sqrt(fx * fx + fy * fy);
    const float reachTo = std::sqrt(tx * tx + ty * ty);
    if (!(reachFrom >= minReach) || !(reachTo >= minReach)) {
        return std::nullopt;
    }
    float turn = (std::atan2(ty, tx) - std::atan2(fy, fx)) * 180 / std::numbers::pi_v<float>;
    if (turn > 180) {
        turn -= 360;
    } else if (turn < -180) {
        turn += 360;
    }
    return Transform{reachTo / reachFrom, turn};
}

} // namespace orvi::PlacementHandle
