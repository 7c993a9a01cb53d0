#pragma once

#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/WidgetModule.h"
#include "tests/Support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

// The conversation the widget shows in these tests.
inline const std::string widgetConversation = "00000000-0000-4000-8000-000000000001";

// The built widget module, loaded once, over a group folder of the test's own: the user's data
// folder points into the test's temporary folder.
class WidgetModuleTest : public ::testing::Test {
  protected:
    static const WidgetModule& module() {
        static const std::unique_ptr<WidgetModule> loaded = [] {
            auto module = WidgetModule::load(ORVI_WIDGET_MODULE);
            EXPECT_TRUE(module) << (module ? "" : module.error().message.toStdString());
            return module ? std::move(*module) : nullptr;
        }();
        return *loaded;
    }
    static const widgets::Widget& widget() { return *module().widget("OrviWidget"); }

    WidgetModuleTest() { folder = *AppGroup::widgetFolder(); }

    std::filesystem::path pictures() const { return folder / WidgetProjection::picturesFolder; }
    // A PNG of `argb` (straight alpha) in the pictures folder, with a transparent square in its
    // middle when asked.
    std::string picture(const std::string& name, int width, int height, uint32_t argb, bool holed = false) {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool hole = holed && std::abs(x - width / 2) < 4 && std::abs(y - height / 2) < 4;
                rgba.insert(rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                                         uint8_t(hole ? 0 : argb >> 24)});
            }
        }
        const auto png = PNGEncoder::encode(rgba, width, height);
        std::filesystem::create_directories(pictures());
        std::ofstream(pictures() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
        return name;
    }
    void write(const WidgetProjection& projection) { ASSERT_TRUE(projection.write(folder)); }
    static widgets::Configuration chosen(const std::string& id) {
        return widgets::Entity{id, "Title", "friend"};
    }

    QTemporaryDir dir;
    EnvironmentOverride dataHome{"XDG_DATA_HOME", (dir.path() + "/data").toStdString()};
    std::filesystem::path folder;
};

} // namespace orvi::testing
