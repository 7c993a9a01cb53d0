#include "Orvi/Tools/FanSwatches.h"
#include "Orvi/Tools/ToolFan.h"
#include "Orvi/Tools/WheelButton.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAccessible>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;
using namespace std::chrono_literals;

// A fan over a fresh scratch canvas, on a clock the test moves.
struct ToolFanTest : ::testing::Test {
    CanvasModel model{{"u", "d"}, CanvasTarget::scratch(), std::nullopt, {}};
    ColourBook book{std::nullopt};
    int closes = 0;
    std::vector<ColourTarget> sheets;
    ToolFan::Clock::time_point now = ToolFan::Clock::time_point{} + 100s;
    QWidget screen;
    ToolFan* fan = nullptr;

    void SetUp() override {
        screen.resize(390, 600);
        fan = new ToolFan(
            model, book, [this] { ++closes; }, [this](ColourTarget target) { sheets.push_back(target); },
            &screen, [this] { return now; });
        fan->setGeometry(0, 0, 390, fan->height());
        screen.show();
    }
    void TearDown() override { UIEnvironment::shared().setReduceMotion(false); }
    // Lets the row move run to its end.
    void finishMove() {
        now += 300ms;
        fan->tick();
        QCoreApplication::processEvents();
    }
    // The view shown now: views replaced by a rebuild are hidden until they go.
    template <class T = QWidget> T* find(const QString& identifier) {
        for (T* view : fan->findChildren<T*>(identifier)) {
            if (!view->isHidden()) {
                return view;
            }
        }
        return nullptr;
    }
    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ToolFanTest, TheFanStandsAsHighAsTheRowsOfEachItem) {
    struct Height {
        std::function<void()> choose;
        int height;
    };
    const std::vector<Height> table{
        {[&] { model.tools().selectTool(DrawingTool::pen); }, 272},
        {[&] { model.tools().selectTool(DrawingTool::fill); }, 218},
        {[&] { model.tools().selectTool(DrawingTool::eraser); }, 156},
        {[&] { model.text().chooseWriteTool(); }, 348},
        {[&] { model.images().chooseImageTool(false); }, 356},
        {[&] { model.images().chooseImageTool(true); }, 218},
        {[&] { model.shapes().chooseShapeTool(); }, 410},
    };
    // The screen places the fan on its foot; the rows move it up and down from there.
    const int foot = fan->y() + fan->height();
    for (const Height& height : table) {
        height.choose();
        finishMove();
        EXPECT_EQ(fan->height(), height.height);
        EXPECT_EQ(fan->y() + fan->height(), foot);
    }
    EXPECT_EQ(fan->objectName(), "canvas.fan");
    EXPECT_NE(find("fan.shape.hexagon"), nullptr);
    EXPECT_NE(find("fan.corner-radius"), nullptr);
}

TEST_F(ToolFanTest, ATapOnTheCentredToolClosesAndOnAnotherChoosesIt) {
    const auto item = model.tools().currentWheelItem();
    tap(find("fan.tool." +
             QString::fromStdString(item.as<WheelItem::Brush>()
                                        ? std::string(rawValue(item.as<WheelItem::Brush>()->tool))
                                        : "")));
    EXPECT_EQ(closes, 1);
    const auto buttons = fan->findChildren<WheelButton*>();
    const auto other = std::ranges::find_if(
        buttons, [](WheelButton* button) { return !button->currentLook().centred && button->isVisible(); });
    ASSERT_NE(other, buttons.end());
    const WheelItem chosen = (*other)->item();
    tap(*other);
    EXPECT_EQ(model.tools().currentWheelItem(), chosen);
    EXPECT_EQ(closes, 1);
    finishMove();
    EXPECT_EQ(fan->gestures().wheel, float(ToolFan::currentWheelIndex(model)));
}

TEST_F(ToolFanTest, DraggingTheWheelOneSlotLeftChoosesTheNextItemWithoutClosing) {
    const auto items = model.tools().wheelItems();
    const int64_t start = ToolFan::currentWheelIndex(model);
    const int y = int(fan->height() - FanLayout::toolsUp);
    QTest::mousePress(fan, Qt::LeftButton, {}, QPoint(300, y));
    QTest::mouseMove(fan, QPoint(295, y));
    EXPECT_EQ(fan->gestures().wheel, float(start));
    QTest::mouseMove(fan, QPoint(236, y));
    QTest::mouseRelease(fan, Qt::LeftButton, {}, QPoint(236, y));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.tools().currentWheelItem(), items[size_t(start + 1) % items.size()]);
    EXPECT_EQ(closes, 0);
}

// A pointer's drag begun on the centred tool, routed as the window system routes it, turns the
// wheel as a finger does; a notch of the mouse wheel over the wheel turns it one tool either way.
TEST_F(ToolFanTest, APointerDragFromAToolAndTheMouseWheelTurnTheWheel) {
    const auto items = model.tools().wheelItems();
    const auto count = int64_t(items.size());
    const auto after = [&](int64_t start, int64_t steps) {
        return items[size_t(((start + steps) % count + count) % count)];
    };
    const auto centred = [&] {
        const auto buttons = fan->findChildren<WheelButton*>();
        const auto found = std::ranges::find_if(buttons, [](WheelButton* button) {
            return button->currentLook().centred && button->isVisible();
        });
        return found == buttons.end() ? nullptr : *found;
    };
    ASSERT_NE(centred(), nullptr);
    int64_t start = ToolFan::currentWheelIndex(model);
    QWindow* window = screen.windowHandle();
    const QPoint from = centred()->mapTo(&screen, centred()->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step) {
        QTest::mouseMove(window, from - QPoint(10 * step, 0));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(60, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(model.tools().currentWheelItem(), after(start, 1));
    EXPECT_EQ(closes, 0) << "a drag is no tap";
    finishMove();

    start = ToolFan::currentWheelIndex(model);
    // Where the window system hands it: the tool under the pointer takes no wheel, so the fan does.
    const auto scroll = [&](QPoint delta) {
        const QPointF at = centred()->mapTo(fan, QPointF(centred()->rect().center()));
        QWheelEvent notch(at, fan->mapToGlobal(at), {}, delta, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(fan, &notch);
        QCoreApplication::processEvents();
    };
    scroll(QPoint(0, -120));
    EXPECT_EQ(model.tools().currentWheelItem(), after(start, 1)) << "down turns to the next";
    finishMove();
    scroll(QPoint(0, 60));
    EXPECT_EQ(model.tools().currentWheelItem(), after(start, 1)) << "half a notch waits for the rest";
    scroll(QPoint(0, 60));
    EXPECT_EQ(model.tools().currentWheelItem(), items[size_t(start)]) << "up turns back";
    finishMove();
    scroll(QPoint(120, 0));
    EXPECT_EQ(model.tools().currentWheelItem(), after(start, -1)) << "sideways too";
    EXPECT_EQ(closes, 0);
}

TEST_F(ToolFanTest, APaletteSwatchChoosesTheInkAndTheRainbowOpensTheSheet) {
    model.tools().selectTool(DrawingTool::pen);
    finishMove();
    auto* swatch = find<PaletteSwatch>("fan.colour.1");
    tap(swatch);
    EXPECT_EQ(model.tools().colorARGB(), 0xFFE53935u);
    tap(find("fan.more-colours"));
    EXPECT_EQ(sheets, std::vector<ColourTarget>{ColourTarget::ink});
    // A colour the palette lacks shows in the rainbow, which reads its hex.
    model.tools().chooseInk(0xFF3A7F0C);
    EXPECT_TRUE(accessibility::isSelected(find("fan.more-colours")));
}

TEST_F(ToolFanTest, SlidersReadTheModelAndStepWithinTheirFloor) {
    model.tools().selectTool(DrawingTool::pen);
    finishMove();
    model.tools().setOpacity(0.05f);
    QCoreApplication::processEvents();
    EXPECT_TRUE(accessibility::perform(find("fan.opacity"), QAccessibleActionInterface::decreaseAction()));
    EXPECT_FLOAT_EQ(model.tools().opacity(), 0.03f);
    model.tools().setOpacity(0.98f);
    QCoreApplication::processEvents();
    accessibility::perform(find("fan.opacity"), QAccessibleActionInterface::increaseAction());
    EXPECT_FLOAT_EQ(model.tools().opacity(), 1);
    model.tools().setOpacity(0.125f);
    QCoreApplication::processEvents();
    EXPECT_EQ(accessibility::value(find("fan.opacity")), "13%");
    // The box opacity slider waits for a box.
    model.text().chooseWriteTool();
    finishMove();
    model.text().setBoxColour(std::nullopt);
    EXPECT_FALSE(fan->sliderEnabled(FanRow::boxOpacity));
    const float before = model.text().currentTextStyle().boxOpacity;
    fan->adjustSlider(FanRow::boxOpacity, true);
    EXPECT_EQ(model.text().currentTextStyle().boxOpacity, before);
}

TEST_F(ToolFanTest, AToolChangeMidMoveBlendsFromWhatShowsAndReduceMotionJumps) {
    model.tools().selectTool(DrawingTool::pen);
    finishMove();
    model.tools().selectTool(DrawingTool::eraser);
    now += 130ms;
    const RowLayout halfWay = fan->layout();
    EXPECT_GT(halfWay.height, 156);
    EXPECT_LT(halfWay.height, 272);
    model.text().chooseWriteTool();
    EXPECT_EQ(fan->gestures().rowMove.from, halfWay);

    UIEnvironment::shared().setReduceMotion(true);
    model.shapes().chooseShapeTool();
    EXPECT_EQ(fan->layout(), RowLayout::resting(fanRow::rows(WheelItem::Shape{})));
}

} // namespace orvi
