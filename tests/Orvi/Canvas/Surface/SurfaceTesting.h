#pragma once

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Model/CanvasPlacing.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"

#include <QCoroTask>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// The placing side of a model that holds what a test gives it and records what the surface asks.
struct RecordingPlacing : CanvasPlacing {
    std::optional<Sticker> activeSticker(const CanvasModel&) const override { return held; }
    bool imageTool() const override { return pictureTool; }
    bool typing() const override { return writingNow.has_value(); }
    std::optional<TextWriting> writing() const override { return writingNow; }
    const Pictures& pictures() const override { return decoded; }

    void moveHeld(float dx, float dy) override {
        moves.emplace_back(dx, dy);
        held = held->moved(dx, dy);
    }
    void transformHeld(float scale, float rotation) override {
        transforms.emplace_back(scale, rotation);
        held = held->transformed(scale, rotation);
    }
    void stretchHeld(float scaleX, float scaleY) override { stretches.emplace_back(scaleX, scaleY); }
    void commitShapeChange() override { ++commits; }
    void removeHeld() override {
        ++removals;
        held.reset();
    }
    void pastePicture(std::vector<uint8_t> data) override { pasted.push_back(std::move(data)); }
    bool placingTap(NormalizedPoint point) override {
        taps.push_back(point);
        return asksForPicture;
    }
    void startTextBox(NormalizedPoint point) override { taps.push_back(point); }
    bool reopenKeyboard(NormalizedPoint) override {
        ++reopened;
        return true;
    }
    void setWritingText(std::string text) override {
        if (writingNow) {
            writingNow->text = std::move(text);
        }
    }
    void stopTyping() override { writingNow.reset(); }

    std::optional<Sticker> held;
    bool pictureTool = false;
    bool asksForPicture = false;
    std::optional<TextWriting> writingNow;
    Pictures decoded;
    std::vector<std::pair<float, float>> moves;
    std::vector<std::pair<float, float>> transforms;
    std::vector<std::pair<float, float>> stretches;
    int commits = 0;
    int removals = 0;
    int reopened = 0;
    std::vector<NormalizedPoint> taps;
    std::vector<std::vector<uint8_t>> pasted;
};

inline QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

// A pen that reports its pressure.
inline QPointingDevice* stylus() {
    static QPointingDevice* device = new QPointingDevice(
        "test stylus", 4711, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 0);
    return device;
}

// An opened scratch canvas on a surface of 300 × 400 points, its paper 3:4 filling it.
class SurfaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                              std::nullopt, CanvasModel::Services{});
        QCoro::waitFor(model->opening().open());
        view = std::make_unique<DrawingCanvasUIView>(model.get(), placing);
        view->resize(300, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override { view.reset(); }

    void tablet(QEvent::Type type, QPointF at, double pressure) {
        QTabletEvent event(type, stylus(), at, view->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                           type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        event.setTimestamp(time += 8);
        QApplication::sendEvent(view.get(), &event);
    }
    // A pen stroke along the points, pressed by the pressures.
    void penStroke(const std::vector<QPointF>& points, const std::vector<double>& pressures) {
        tablet(QEvent::TabletPress, points.front(), pressures.front());
        for (size_t i = 1; i < points.size(); ++i) {
            tablet(QEvent::TabletMove, points[i], pressures[i]);
        }
        tablet(QEvent::TabletRelease, points.back(), pressures.back());
    }
    // One touch event of the touch screen, each point pressed, moved, held or released.
    struct Point {
        int id;
        QEventPoint::State state;
        QPointF at;
    };
    void touches(std::vector<Point> points, QEvent::Type type = QEvent::None) {
        QList<QEventPoint> list;
        bool allReleased = true;
        bool allPressed = true;
        for (const Point& point : points) {
            list.append(QEventPoint(point.id, point.state, point.at, view->mapToGlobal(point.at)));
            allReleased = allReleased && point.state == QEventPoint::State::Released;
            allPressed = allPressed && point.state == QEventPoint::State::Pressed;
        }
        if (type == QEvent::None) {
            type = allPressed && !live                                      ? QEvent::TouchBegin
                   : allReleased && live == static_cast<int>(points.size()) ? QEvent::TouchEnd
                                                                            : QEvent::TouchUpdate;
        }
        for (const Point& point : points) {
            live += point.state == QEventPoint::State::Pressed    ? 1
                    : point.state == QEventPoint::State::Released ? -1
                                                                  : 0;
        }
        QTouchEvent event(type, touchScreen(), Qt::NoModifier, list);
        event.setTimestamp(time += 8);
        QApplication::sendEvent(view.get(), &event);
    }
    void press(int id, QPointF at) { touches({{id, QEventPoint::State::Pressed, at}}); }
    void move(int id, QPointF at) { touches({{id, QEventPoint::State::Updated, at}}); }
    void release(int id, QPointF at) { touches({{id, QEventPoint::State::Released, at}}); }
    std::vector<Stroke> drawnStrokes() const { return strokes(model->document().draft().visibleMarks()); }
    // Composes the whole view now.
    void compose() { (void)view->grab(); }

    std::shared_ptr<RecordingPlacing> placing = std::make_shared<RecordingPlacing>();
    std::unique_ptr<CanvasModel> model;
    std::unique_ptr<DrawingCanvasUIView> view;
    ulong time = 1000;
    int live = 0;
};

} // namespace orvi::testing
