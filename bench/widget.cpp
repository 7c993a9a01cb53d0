// The widget's requests beside what they cannot do without: a timeline beside reading the
// projection alone, and rendering a large entry from a lossy 1536-pixel composite beside the core's
// WebP decode of that file alone.
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/WebPEncoder.h"
#include "OrviCore/Models/WidgetLink.h"
#include "OrviCore/Models/WidgetProjection.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/WidgetModule.h"

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

#include <cmath>
#include <fstream>

namespace {

using namespace orvi;

const std::string conversationId = "3f2504e0-4f89-41d3-9a0c-000000000001";

// A projection of 50 conversations whose first shows a 1536 × 1536 lossy composite, in the group folder.
struct WidgetFolder {
    std::filesystem::path folder;
    std::vector<uint8_t> composite;
    std::unique_ptr<WidgetModule> module;

    WidgetFolder() {
        bench::WidgetProcess::shared();
        folder = *AppGroup::widgetFolder();
        constexpr int side = 1536;
        std::vector<uint8_t> rgba(size_t(side) * side * 4);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                uint8_t* pixel = &rgba[(size_t(y) * side + x) * 4];
                pixel[0] = uint8_t(128 + 120 * std::sin(x / 40.0));
                pixel[1] = uint8_t(128 + 120 * std::cos(y / 55.0));
                pixel[2] = uint8_t((x ^ y) & 0xFF);
                pixel[3] = 255;
            }
        }
        composite = *WebPEncoder::encode(rgba, side, side, 80);
        std::filesystem::create_directories(folder / WidgetProjection::picturesFolder);
        std::ofstream(folder / WidgetProjection::picturesFolder / "composite", std::ios::binary)
            .write(reinterpret_cast<const char*>(composite.data()), std::streamsize(composite.size()));
        WidgetProjection projection{"account", {}, WidgetLink::newKey()};
        for (int index = 0; index < 50; ++index) {
            char id[37];
            std::snprintf(id, sizeof id, "3f2504e0-4f89-41d3-9a0c-%012d", index + 1);
            projection.conversations.push_back(
                {.id = id,
                 .title = "Conversation " + std::to_string(index),
                 .shown = ShownNote{id, false},
                 .picture = "composite",
                 .updatedAt = 5,
                 .streak = Streak(Streak::Active{12, 9'000'000'000'000, true})});
        }
        (void)projection.write(folder);
        module = std::move(*WidgetModule::load(ORVI_WIDGET_MODULE));
    }
    const widgets::Widget& widget() const { return module->bundle().widgets().front(); }
    static const WidgetFolder& shared() {
        static const WidgetFolder made;
        return made;
    }
};

const widgets::Configuration chosen{widgets::Entity{conversationId, "Conversation 0", "friend"}};

void timelineRequest(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto timeline = shared.widget().provider->timeline(chosen, 1'000'000);
        benchmark::DoNotOptimize(timeline);
    }
}

void projectionRead(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto read = WidgetProjection::read(shared.folder, std::nullopt);
        benchmark::DoNotOptimize(read);
    }
}

void largeEntryRender(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        const auto entry = shared.widget().provider->snapshot(chosen, 1'000'000);
        QImage image = entry->render(widgets::familySize(widgets::Family::large), 2);
        benchmark::DoNotOptimize(image);
    }
}

void compositeDecode(benchmark::State& state) {
    const WidgetFolder& shared = WidgetFolder::shared();
    for (auto _ : state) {
        auto decoded = ImageDecoder::decode(shared.composite, 1536, 1536);
        benchmark::DoNotOptimize(decoded);
    }
}

BENCHMARK(timelineRequest);
BENCHMARK(projectionRead);
BENCHMARK(largeEntryRender)->Unit(benchmark::kMillisecond);
BENCHMARK(compositeDecode)->Unit(benchmark::kMillisecond);

} // namespace

ORVI_RATIOS_MAIN({"timelineRequest", "projectionRead"}, {"largeEntryRender", "compositeDecode"});
