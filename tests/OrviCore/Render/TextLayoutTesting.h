#pragma once

#include "OrviCore/Render/TextFaces.h"

#include <filesystem>

namespace orvi::testing {

// The font files `./dev setup` fetches into the source tree.
inline std::filesystem::path bundledFontFolder() {
    return std::filesystem::path(ORVI_TEST_SOURCE_DIR) / "../../../Resources/Fonts/fetched";
}

inline void useBundledFaces() {
    TextFaces::registerProvider(TextFaces::filesIn(bundledFontFolder()));
}

} // namespace orvi::testing
