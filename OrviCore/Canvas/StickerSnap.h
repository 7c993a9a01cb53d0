#pragma once

#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"

#include <optional>

// Pulls a held sticker's rotation to the nearest right angle and its centre to the middle of the
// canvas when they come close, and says which guide lines to show.
namespace orvi::StickerSnap {

// Degrees within which a rotation snaps to a multiple of 90.
inline constexpr float anglePull = 6;
// Canvas fractions within which a centre coordinate snaps to 0.5.
inline constexpr float centrePull = 0.025f;

struct Lines {
    bool vertical;   // the centre's x sits on the middle of the canvas width
    bool horizontal; // the centre's y sits on the middle of the canvas height

    bool any() const { return vertical || horizontal; }

    friend bool operator==(const Lines&, const Lines&) = default;
};

// The snapped angle in [0, 360), or none when the rotation is not close to a right angle.
std::optional<float> angle(float degrees);
// Each coordinate pulled to 0.5 when close; without pressure or time.
NormalizedPoint centre(const NormalizedPoint& point);
Lines lines(const NormalizedPoint& centre);
// The rotation snapped when close (else kept exactly) and the centre snapped.
Sticker snapped(const Sticker& sticker);

} // namespace orvi::StickerSnap
