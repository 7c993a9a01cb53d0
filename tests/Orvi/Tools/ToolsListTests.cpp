#include "Orvi/Tools/ToolSample.h"
#include "Orvi/Tools/ToolStrokePreview.h"
#include "Orvi/Tools/ToolsList.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvi {

namespace {

struct ToolsListTest : ::testing::Test {
    ColourBook book{std::nullopt};
    std::vector<BrushPreset> presets{testing::brushPreset("soft", "Soft wash")};
    ToolsList* list = nullptr; // owned by the window
    std::unique_ptr<testing::Window> window;

    void open(uint32_t ink = 0xFF1E88E5, std::vector<uint32_t> glitter = {}) {
        window.reset();
        list = new ToolsList(book, presets, ink, std::move(glitter));
        window = std::make_unique<testing::Window>(list, 350, 1200);
        list->setGeometry(0, 0, 350, 1200);
        QCoreApplication::processEvents();
    }
    const ToolWheelSelection& tools() const { return book.tools(); }
    ToolStrokePreview* preview(const std::string& id) {
        testing::settle();
        QWidget* grip = list->findChild<QWidget*>("picker.tool." + QString::fromStdString(id) + ".move");
        return grip ? grip->parentWidget()->findChild<ToolStrokePreview*>() : nullptr;
    }
};

} // namespace

TEST_F(ToolsListTest, TapsPutItemsOnTheWheelsEndOrFirstBelowTheLine) {
    book.moveTool("shape", 17, false, presets); // 17 shown, then shape, then the preset is offered
    open();
    ASSERT_EQ(tools().activeCount, 18); // the preset came in shown
    QWidget* pen = list->findChild<QWidget*>("picker.tool.brush:PEN.move")->parentWidget();
    EXPECT_TRUE(accessibility::perform(pen, localized("tools_wheel_disable").arg(localized("tool_pen"))));
    EXPECT_EQ(tools().activeCount, 17);
    EXPECT_EQ(tools().order[17], "brush:PEN");
    list->toggle("shape");
    EXPECT_EQ(tools().activeCount, 18);
    EXPECT_EQ(tools().order[17], "shape");
    // With one item on the wheel nothing takes it off.
    for (int count = 0; count < 17; ++count) {
        list->toggle(tools().order[0]);
    }
    ASSERT_EQ(tools().activeCount, 1);
    const auto only = tools();
    list->toggle(only.order[0]);
    list->drag(only.order[0], 200);
    list->drop();
    EXPECT_EQ(tools(), only);
}

TEST_F(ToolsListTest, ADragOfMoreThanARowAndItsGapMovesTheItemOnePlace) {
    open();
    list->drag("brush:PEN", 56);
    EXPECT_EQ(list->target(), 0);
    list->drag("brush:PEN", 56.5);
    EXPECT_EQ(list->target(), 1);
    for (int step = 0; step < 30; ++step) {
        QTest::qWait(10);
    }
    EXPECT_DOUBLE_EQ(list->shownOffset(1), -56);
    list->drop();
    EXPECT_EQ(tools().order[0], "brush:PENCIL");
    EXPECT_EQ(tools().order[1], "brush:PEN");
    EXPECT_EQ(list->shownOffset(1), 0);
}

TEST_F(ToolsListTest, DrawingToolsShowTheirSampleOnceTheListHasAWidth) {
    ToolsList unmeasured(book, presets, 0xFF1E88E5, {});
    EXPECT_TRUE(unmeasured.findChildren<ToolStrokePreview*>().isEmpty());
    open();
    for (const char* id : {"brush:ERASER", "brush:FILL", "write", "image", "sticker", "shape"}) {
        EXPECT_EQ(preview(id), nullptr) << id;
    }
    ToolStrokePreview* pen = preview("brush:PEN");
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->image().isNull());
    ToolStrokePreview* preset = preview("preset:soft");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->stroke().tool, DrawingTool::watercolour);
    EXPECT_EQ(preset->stroke().brushRecipe, presets[0].recipe);
}

TEST(ToolSample, AWaveInTheBrushsWidthAndOpacityWithGlitterOnlyWhereItIsValid) {
    const auto pen = toolSample::stroke(WheelItem::Brush{DrawingTool::pen}, 0xFF1E88E5, {});
    ASSERT_TRUE(pen);
    const BrushSpec& spec = Brushes::current(DrawingTool::pen);
    ASSERT_EQ(pen->points.size(), 48u);
    EXPECT_FLOAT_EQ(pen->points.front().x, 0.06f);
    EXPECT_FLOAT_EQ(pen->points.back().x, 0.94f);
    EXPECT_NEAR(pen->points[12].y, 0.24, 0.01);
    EXPECT_EQ(pen->points[47].timeOffsetMillis, std::optional<uint32_t>(752));
    EXPECT_EQ(pen->width, spec.defaultWidth);
    EXPECT_EQ(pen->colorARGB >> 24, uint32_t(std::lround(spec.defaultOpacity * 255)));
    EXPECT_EQ(pen->colorARGB & 0xFFFFFF, 0x1E88E5u);
    EXPECT_EQ(pen->points[0].pressure.has_value(), spec.dynamics != DynamicsSpec::none);
    // Pressure rises from 0 to nearly 1 in the middle and falls back.
    for (DrawingTool tool : {DrawingTool::brush, DrawingTool::calligraphy, DrawingTool::marker}) {
        const auto sample = toolSample::stroke(WheelItem::Brush{tool}, 0xFF000000, {});
        ASSERT_TRUE(sample);
        if (Brushes::current(tool).dynamics == DynamicsSpec::none) {
            EXPECT_FALSE(sample->points[23].pressure);
        } else {
            EXPECT_EQ(sample->points[0].pressure, 0);
            EXPECT_GT(*sample->points[23].pressure, 0.99f);
            EXPECT_LT(*sample->points[47].pressure, 0.01f);
        }
    }
    const std::vector<uint32_t> glitter{0xFFFF0000, 0xFF00FF00};
    const auto sparkles = toolSample::stroke(WheelItem::Brush{DrawingTool::glitter}, 0xFF1E88E5, glitter);
    ASSERT_TRUE(sparkles);
    EXPECT_EQ(sparkles->glitterColors, glitter);
    EXPECT_EQ(sparkles->colorARGB & 0xFFFFFF, 0xFF0000u);
    const auto plain = toolSample::stroke(WheelItem::Brush{DrawingTool::pen}, 0xFF1E88E5, glitter);
    EXPECT_TRUE(plain->glitterColors.empty());
    EXPECT_EQ(plain->colorARGB & 0xFFFFFF, 0x1E88E5u);
    EXPECT_FALSE(toolSample::stroke(WheelItem::Brush{DrawingTool::eraser}, 0xFF000000, {}));
    EXPECT_FALSE(toolSample::stroke(WheelItem::Write{}, 0xFF000000, {}));
}

TEST(ToolSample, ThePreviewIsAsThickAsOnTheCanvasButAtMostFortyPercentHigh) {
    const auto pen = *toolSample::stroke(WheelItem::Brush{DrawingTool::pen}, 0xFF000000, {});
    const BrushSpec& spec = Brushes::current(DrawingTool::pen);
    const auto thin = toolSample::fitted(pen, 200, 32, 350);
    ASSERT_TRUE(thin);
    const double onCanvas = 350 * double(pen.width) * double(spec.widthFactor);
    const double base = std::min(0.4 * 32 / double(spec.dynamics.maxSize), onCanvas);
    EXPECT_NEAR(double(thin->width) * 200 * double(spec.widthFactor), base, 1e-4);
    const auto thick = toolSample::fitted(pen, 200, 32, 100000);
    EXPECT_NEAR(double(thick->width) * 200 * double(spec.widthFactor) * double(spec.dynamics.maxSize),
                0.4 * 32, 1e-3);
    EXPECT_FALSE(toolSample::fitted(pen, 200, 32, 0));
    EXPECT_FALSE(toolSample::fitted(pen, 0, 32, 350));
}

} // namespace orvi
