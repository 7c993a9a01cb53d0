// The app shell beside what it is built on: the container of a standard run over an existing
// database beside opening that database alone, one frame of the paper hand-off beside drawing its
// picture unclipped, and the widget step of an opened link beside reading the widget projection.
#include "Orvi/App/AppContainer.h"
#include "Orvi/App/PaperHandoffLayer.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

namespace {

using namespace orvi;

void containerBuild(benchmark::State& state) {
    bench::WidgetProcess::shared();
    AppContainer(LaunchConfiguration::current(), ResourceBundle::main()); // makes the database
    for (auto _ : state) {
        AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
        benchmark::DoNotOptimize(container.storage());
    }
}

void databaseOpen(benchmark::State& state) {
    bench::WidgetProcess::shared();
    const FileStore files = FileStore::standard();
    (void)files.prepareRoots();
    const std::filesystem::path store = files.durableRoot() / "Store" / "Orvi.sqlite";
    (void)Storage::open(store, OrviModel::versions());
    for (auto _ : state) {
        auto opened = Storage::open(store, OrviModel::versions());
        benchmark::DoNotOptimize(opened);
    }
}

// A note's picture at a tile's resolution, drawn into a phone-sized frame.
struct Frame {
    bench::WidgetProcess& running = bench::WidgetProcess::shared();
    QImage target{390 * 3, 844 * 3, QImage::Format_ARGB32_Premultiplied};
    QPixmap picture;
    QRectF drawn{24, 120, 300, 400};
    Frame() {
        QImage image(600, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xF4, 0xEF, 0xE3));
        picture = QPixmap::fromImage(image);
    }
};

void handoffFrame(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        QPainter painter(&frame.target);
        painter.scale(3, 3);
        PaperHandoffLayer::drawPicture(painter, frame.picture, frame.drawn, 0.5);
    }
}

void plainPixmap(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        QPainter painter(&frame.target);
        painter.scale(3, 3);
        painter.setRenderHint(QPainter::SmoothPixmapTransform); // the same scaling quality
        painter.drawPixmap(frame.drawn, frame.picture, QRectF(frame.picture.rect()));
    }
}

// A projection of 50 conversations and a link to the last of them.
struct Projection {
    QTemporaryDir folder;
    std::filesystem::path path = folder.filePath("widget").toStdString();
    std::string account = FixtureIdentity::userID();
    std::string link;
    Projection() {
        WidgetProjection projection;
        projection.accountId = account;
        projection.linkKey = WidgetLink::newKey();
        for (int index = 0; index < 50; ++index) {
            char id[37];
            std::snprintf(id, sizeof id, "3f2504e0-4f89-41d3-9a0c-%012d", index);
            projection.conversations.push_back({.id = id, .title = "Conversation " + std::to_string(index)});
        }
        (void)projection.write(path);
        link =
            WidgetLink::url({projection.conversations.back().id, std::nullopt, false}, *projection.linkKey);
    }
};

void widgetLink(benchmark::State& state) {
    Projection projection;
    for (auto _ : state) {
        auto route = AppContainer::widgetEntryRoute(projection.link, projection.path, projection.account, {});
        benchmark::DoNotOptimize(route);
    }
}

void projectionRead(benchmark::State& state) {
    Projection projection;
    for (auto _ : state) {
        auto read = WidgetProjection::read(projection.path, projection.account);
        benchmark::DoNotOptimize(read);
    }
}

} // namespace

// The database and the projection are read from the disk: compared by elapsed time.
BENCHMARK(containerBuild)->Name("AppContainer.init")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(databaseOpen)->Name("Storage::open")->UseRealTime()->Unit(benchmark::kMillisecond);
// Qt may spread a smooth scaling over threads: compared by elapsed time too.
BENCHMARK(handoffFrame)->Name("PaperHandoffLayer::drawPicture")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(plainPixmap)->Name("QPainter::drawPixmap")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(widgetLink)->Name("AppContainer::widgetEntryRoute")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(projectionRead)->Name("WidgetProjection::read")->UseRealTime()->Unit(benchmark::kMicrosecond);
ORVI_RATIOS_MAIN({"AppContainer.init/real_time", "Storage::open/real_time"},
                 {"PaperHandoffLayer::drawPicture/real_time", "QPainter::drawPixmap/real_time"},
                 {"AppContainer::widgetEntryRoute/real_time", "WidgetProjection::read/real_time"})
