#pragma once

#include "OrviCore/Drawing/ImageFrame.h"

namespace orvi {

// The box a picture takes, in the units of the canvas it lies in.
struct PictureBox {
    struct Rect {
        double x;
        double y;
        double width;
        double height;

        friend bool operator==(const Rect&, const Rect&) = default;
    };

    float left;
    float top;
    float right;
    float bottom;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    Rect rect() const { return {left, top, width(), height()}; }

    // The largest picture of `aspect` (width / height) centred in the box; the whole box for an
    // aspect that is not a positive number.
    static PictureBox covering(float left, float top, float width, float height, float aspect);

    friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// The box a framed picture takes in a canvas so that its frame still fits: the border is the
// frame's width times the picture's shorter side, and a polaroid's bottom band is wider.
PictureBox pictureWithin(const ImageFrame& frame, float canvasWidth, float canvasHeight);

} // namespace orvi
