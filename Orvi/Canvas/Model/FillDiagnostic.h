#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Fill/FillTargeting.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The one diagnostic line of a fill's outcome: its fields joined by spaces, the absent ones left
// out, as "floor=… grid=x,y target=… rgba=… result=… detail".
struct FillDiagnostic {
    std::optional<int64_t> floor; // the conversation's lowest revision format, when known
    std::optional<NormalizedPoint> tap;
    CanvasAspectRatio aspectRatio = CanvasAspectRatio::defaultRatio();
    std::optional<FillTarget> target;
    uint32_t rgba = 0;
    std::string result;
    std::optional<std::string> detail;

    std::string text() const;
};

} // namespace orvi
