// A frame of a drag on the framing screen with a polaroid border beside the same frame without a
// border: the photo moves a little and the photo area repaints, the framed one cutting its part of
// the decoded photo and drawing it in its frame.
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;

// A phone-sized framing screen over a stored photo at the background's largest size.
struct Screen {
    QTemporaryDir folder;
    QThreadPool pool;
    std::unique_ptr<PhotoFramingView> view;
    QWidget* area = nullptr;
    QImage image;
    double step = 1;

    explicit Screen(bool border) {
        QImage photo(2048, 1536, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient ramp(0, 0, 2048, 1536);
        ramp.setColorAt(0, QColor(90, 150, 220));
        ramp.setColorAt(1, QColor(230, 200, 140));
        painter.fillRect(photo.rect(), ramp);
        painter.end();
        const auto path = folder.filePath("photo.jpg");
        photo.save(path, "JPG", 90);
        // Made as a named record: from a temporary one GCC 12 at -O3 finds the photo's name "may be
        // used uninitialized" when the temporary ends.
        PhotoFramingModel::Inputs inputs;
        inputs.photo = CanvasPhoto{"p", 2048, 1536, false};
        inputs.file = path.toStdString();
        inputs.aspect = {3, 4};
        inputs.borders = true;
        view = std::make_unique<PhotoFramingView>(
            std::move(inputs), PhotoFramingModel::Actions{.cancel = [] {}, .use = [](PhotoCrop) {}}, pool);
        view->resize(390, 844);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        if (!QTest::qWaitFor([&] { return view->model().shownImage() != nullptr; }, 10000)) {
            std::abort(); // the photo never decoded: nothing to measure
        }
        if (border) {
            view->model().pickStyle(RevisionWire::FrameStyle::polaroid);
        }
        view->model().pinch(2);
        view->model().endGesture();
        QCoreApplication::processEvents();
        area = view->findChild<QWidget*>("photo-framing.photo");
        image = QImage(area->size(), QImage::Format_ARGB32_Premultiplied);
    }
    void frame() {
        step = -step;
        view->model().drag({step * 3, step * 2}, area->size());
        area->render(&image);
    }
};

void frame(benchmark::State& state, bool border) {
    Screen screen(border);
    for (auto _ : state) {
        screen.frame();
    }
}

void dragFrameWithBorder(benchmark::State& state) {
    frame(state, true);
}
void dragFrameWithoutBorder(benchmark::State& state) {
    frame(state, false);
}

} // namespace

BENCHMARK(dragFrameWithBorder)->Unit(benchmark::kMillisecond);
BENCHMARK(dragFrameWithoutBorder)->Unit(benchmark::kMillisecond);

// The application lives in main, not in static data: Qt's thread storage goes before static destruction.
ORVI_QT_RATIOS_MAIN(QApplication, {"dragFrameWithBorder", "dragFrameWithoutBorder"})
