#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/PlacedShape.h"
#include "OrviCore/Drawing/WrittenText.h"

#include <optional>
#include <string>

namespace orvi {

// One placed image: a picture, a piece of written text or a shape. Distances of its hit tests are
// in canvas-width units (vertical offsets scaled by canvas height / width).
struct Sticker {
    // Fractions of the canvas width; the transforms keep widths within them.
    static constexpr float minWidth = 0.05f;
    static constexpr float maxWidth = 1.5f;
    static constexpr float defaultWidth = 0.4f;

    std::string stickerID;
    std::string authorUserID;
    std::string authorDeviceID;
    std::string imageID;
    NormalizedPoint center; // never with pressure or time
    float width = defaultWidth;
    float rotationDegrees = 0;
    float aspectRatio = 1; // the sticker's own width / height
    std::optional<WrittenText> text;
    std::optional<ImageFrame> frame; // only on a picture
    std::optional<PlacedShape> shape;

    // None unless the aspect ratio and width are finite and above 0 and the rotation and centre are
    // finite. The centre loses pressure and time; a text or shape sticker loses its frame.
    static std::optional<Sticker> make(std::string stickerID, std::string authorUserID,
                                       std::string authorDeviceID, std::string imageID,
                                       NormalizedPoint center, float width, float rotationDegrees,
                                       float aspectRatio, std::optional<WrittenText> text,
                                       std::optional<ImageFrame> frame, std::optional<PlacedShape> shape);

    // The angle brought into 0 up to 360.
    static float normalizeDegrees(float degrees);

    bool hasImage() const { return !text && !shape; }
    // A picture laid exactly over the whole canvas.
    bool isCanvasFill() const;
    // The height as a fraction of the canvas height.
    float heightFraction(CanvasAspectRatio canvas) const;

    // Inside the rotated rectangle grown by `margin`.
    bool covers(const NormalizedPoint& point, CanvasAspectRatio canvas, float margin) const;
    // For a shape: near its outline, or inside it when `selectInterior` and the outline is closed.
    bool touchesOutline(const NormalizedPoint& point, CanvasAspectRatio canvas, float reach,
                        bool selectInterior) const;

    // The centre moved, each coordinate kept within 0...1.
    Sticker moved(float dx, float dy) const;
    // Scaled (width kept within minWidth...maxWidth) and rotated about the centre.
    Sticker transformed(float scale, float rotation) const;
    // A shape resized along its own axes; a line only lengthens. Anything else comes back unchanged.
    Sticker stretched(float scaleX, float scaleY) const;

    // The fields to replace; text, frame and shape given as none are removed.
    struct Changes {
        std::optional<NormalizedPoint> center = std::nullopt;
        std::optional<float> width = std::nullopt;
        std::optional<float> aspectRatio = std::nullopt;
        std::optional<float> rotationDegrees = std::nullopt;
        std::optional<std::string> imageID = std::nullopt;
        std::optional<std::optional<WrittenText>> text = std::nullopt;
        std::optional<std::optional<ImageFrame>> frame = std::nullopt;
        std::optional<std::optional<PlacedShape>> shape = std::nullopt;
    };
    // The sticker with the given fields replaced, not clamped. A value that would break the rules of
    // `make` is ignored, so the result is always a valid sticker.
    Sticker replacing(const Changes& changes) const;

    friend bool operator==(const Sticker&, const Sticker&) = default;
};

} // namespace orvi
