#include "Orvi/DesignSystem/InvitationQR.h"
#include "Orvi/Invites/JoinPreviewScreen.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/RatioReport.h"

// A repaint of the invitation's QR card (224 points at pixel ratio 2: the view's own paint of its
// card, once made) beside drawing a ready picture of that size without smoothing, each through a
// painter made for it; and a repaint of the join preview with its group picture
// after the model changed beside the same repaint alone, where the picture is already decoded.

namespace {

using namespace orvi;

constexpr qreal ratio = 2;

QImage target(QSize points) {
    QImage image(points * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void BM_InvitationQR(benchmark::State& state) {
    InvitationQR view(QUrl("https://orvi.test/invite/Ck2v9XqTbd0c4rS7mWzP1aLhE8uYfGnQ"), false);
    QImage image = target(view.size());
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        view.paint(painter); // the card made once at this pixel ratio
    }
    for (auto _ : state) {
        QPainter painter(&image);
        view.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_ReadyImage(benchmark::State& state) {
    QImage ready(QSize(224, 224) * ratio, QImage::Format_RGB32);
    ready.fill(Qt::white);
    QImage image = target(QSize(240, 240));
    image.fill(Qt::transparent);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(8, 8, 224, 224), ready);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The join preview over a group with a 512-pixel picture, once the picture is decoded.
struct JoinScene {
    QTemporaryDir folder;
    std::shared_ptr<testing::FakeGroupJoining> work = std::make_shared<testing::FakeGroupJoining>();
    JoinPreviewModel* model = nullptr; // the screen's own
    std::unique_ptr<JoinPreviewScreen> screen;
    QImage image = target(QSize(390, 844));

    JoinScene() {
        QImage picture(512, 512, QImage::Format_RGB32);
        picture.fill(QColor(90, 140, 200));
        const QString file = folder.filePath("group.png");
        picture.save(file);
        work->previewed =
            GroupInvitationPreview{.name = "Sunday sketchers", .memberCount = 7, .avatarMediaId = "m"};
        work->picture = std::filesystem::path(file.toStdString());
        screen = std::make_unique<JoinPreviewScreen>(
            JoinPreviewModel::make("code", work), [] {}, [](auto) {});
        model = screen->model();
        screen->resize(390, 844);
        screen->show();
        for (int i = 0; i < 2000 && screen->picture().isNull(); ++i) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
    void repaint() {
        image.fill(Qt::transparent);
        screen->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
};

void BM_JoinPreviewAfterAChange(benchmark::State& state) {
    JoinScene scene;
    for (auto _ : state) {
        Q_EMIT scene.model->changed();
        scene.repaint();
    }
}

void BM_JoinPreviewDecoded(benchmark::State& state) {
    JoinScene scene;
    for (auto _ : state) {
        scene.repaint();
    }
}

BENCHMARK(BM_InvitationQR);
BENCHMARK(BM_ReadyImage);
BENCHMARK(BM_JoinPreviewAfterAChange);
BENCHMARK(BM_JoinPreviewDecoded);

} // namespace

ORVI_QT_RATIOS_MAIN(QApplication, {"BM_InvitationQR", "BM_ReadyImage"},
                    {"BM_JoinPreviewAfterAChange", "BM_JoinPreviewDecoded"})
