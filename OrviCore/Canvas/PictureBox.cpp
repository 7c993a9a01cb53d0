#include "OrviCore/Canvas/PictureBox.h"

#include <algorithm>
#include <cmath>

namespace orvi {

PictureBox PictureBox::covering(float left, float top, float width, float height, float aspect) {
    if (!std::isfinite(aspect) || !(aspect > 0)) {
        return {left, top, left + width, top + height};
    }
    const float pictureWidth = std::min(height * aspect, width);
    const float x = left + (width - pictureWidth) / 2;
    const float y = top + (height - pictureWidth / aspect) / 2;
    return {x, y, x + pictureWidth, y + pictureWidth / aspect};
}

PictureBox pictureWithin(const ImageFrame& frame, float canvasWidth, float canvasHeight) {
    if (!frame.hasBorder()) {
        return {0, 0, canvasWidth, canvasHeight};
    }
    const float x = frame.width;
    const float bottomBand = frame.bottomReach();
    const float border =
        std::min(canvasHeight * x / ((bottomBand + 1) * x + 1), canvasWidth * x / (2 * x + 1));
    return {border, border, canvasWidth - border, canvasHeight - bottomBand * border};
}

} // namespace orvi
