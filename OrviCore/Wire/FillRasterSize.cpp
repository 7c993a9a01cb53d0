#include "OrviCore/Wire/FillRasterSize.h"

#include <algorithm>
#include <cmath>

namespace orvi::FillRaster {

Size size(int64_t width, int64_t height) {
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const float edge = static_cast<float>(longEdge);
    if (ratio >= 1) {
        return {longEdge, std::max<int64_t>(1, static_cast<int64_t>(std::floor(edge / ratio + 0.5f)))};
    }
    return {std::max<int64_t>(1, static_cast<int64_t>(std::floor(ratio * edge + 0.5f))), longEdge};
}

} // namespace orvi::FillRaster
