#pragma once

#include "OrviCore/Render/TextFaces.h"
#include "TestFolders.h"
#include "tests/BundledFiles.h"

#include <filesystem>

namespace orvi::testing {

// The font files `./dev setup` fetches into the source tree.
inline std::filesystem::path bundledFontFolder() {
    return std::filesystem::path(ORVI_TEST_SOURCE_DIR) / "../../../Resources/Fonts/fetched";
}

// Gives the text faces the bundled font files; fails, naming the files, when they are missing.
[[nodiscard]] inline ::testing::AssertionResult useBundledFaces() {
    ::testing::AssertionResult present = bundledFontsPresent();
    if (present) {
        TextFaces::registerProvider(TextFaces::filesIn(bundledFontFolder()));
    }
    return present;
}

} // namespace orvi::testing
