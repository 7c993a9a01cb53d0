#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/Tools/ColourPickerSheet.h"
#include "Orvi/Tools/FanBubbles.h"
#include "Orvi/Tools/FanSwatches.h"
#include "Orvi/Tools/IdeaButton.h"
#include "Orvi/Tools/PaperStyleGrid.h"
#include "Orvi/Tools/PickFromDrawingBanner.h"
#include "Orvi/Tools/ToolFan.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "TestFolders.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Pictures of the fan for each kind of tool, one frame half way through a row move, the swatches,
// the bubbles and the idea button, written to the build folder (gallery/) for people to look at.
namespace orvi {

namespace {

using namespace std::chrono_literals;

QDir galleryFolder() {
    QDir folder(ORVI_TEST_OUTPUT_DIR);
    folder.mkpath("gallery");
    folder.cd("gallery");
    return folder;
}

// Saves the widget on the drawing screen's dark ground and checks that something is drawn.
void render(QWidget& widget, const QString& name) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x12, 0x16, 0x13));
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    ASSERT_TRUE(image.save(galleryFolder().filePath(name + ".png"))) << name.toStdString();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 3) {
        for (int x = 0; x < image.width() && !drawn; x += 3) {
            drawn = image.pixelColor(x, y) != QColor(0x12, 0x16, 0x13);
        }
    }
    EXPECT_TRUE(drawn) << name.toStdString();
}

struct Gallery : ::testing::Test {
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }
    CanvasModel model{{"u", "d"}, CanvasTarget::scratch(), std::nullopt, {}};
    ColourBook book{std::nullopt};
    ToolFan::Clock::time_point now = ToolFan::Clock::time_point{} + 100s;
};

} // namespace

TEST_F(Gallery, TheFanForEveryKindOfTool) {
    QWidget screen;
    screen.resize(390, 420);
    ToolFan fan(model, book, {}, {}, &screen, [this] { return now; });
    fan.setGeometry(0, 0, 390, fan.height());
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.show();
    const auto settle = [&] {
        now += 1s;
        fan.tick();
        fan.resize(390, fan.height());
    };
    const std::vector<std::pair<QString, std::function<void()>>> tools{
        {"fan-brush", [&] { model.tools().selectTool(DrawingTool::brush); }},
        {"fan-fill", [&] { model.tools().selectTool(DrawingTool::fill); }},
        {"fan-eraser", [&] { model.tools().selectTool(DrawingTool::eraser); }},
        {"fan-write", [&] { model.text().chooseWriteTool(); }},
        {"fan-image", [&] { model.images().chooseImageTool(false); }},
        {"fan-sticker", [&] { model.images().chooseImageTool(true); }},
        {"fan-shape", [&] { model.shapes().chooseShapeTool(); }},
    };
    for (const auto& [name, choose] : tools) {
        choose();
        settle();
        render(fan, name);
    }
    model.tools().selectTool(DrawingTool::pen);
    now += 130ms;
    fan.tick();
    fan.resize(390, fan.height());
    render(fan, "fan-row-move-half-way");
}

TEST_F(Gallery, SwatchesBubblesAndTheIdeaButton) {
    QWidget row;
    auto* line = new QHBoxLayout(&row);
    line->addWidget(new PaletteSwatch(0xFFE53935, true, {}));
    line->addWidget(new PaletteSwatch(0x801E88E5, false, {}));
    line->addWidget(new NoBoxSwatch(true, "fan_no_background", {}));
    line->addWidget(new EmptyFanSwatch({}));
    line->addWidget(new RainbowSwatch(0xFF3A7F0C));
    line->addWidget(new FontBubble(RevisionWire::TextFont::script, 40, true, true, {}));
    line->addWidget(new ShapeKindBubble(ShapeKind::hexagon, true, {}));
    line->addWidget(new FrameStyleBubble(ImageFrame(0xFFA6D96A, 0.22f, 0, RevisionWire::FrameStyle::polaroid),
                                         "Polaroid", "polaroid", false, {}));
    line->addWidget(new FrameStyleBubble(std::nullopt, "None", "none", false, {}));
    row.adjustSize();
    render(row, "fan-swatches-and-bubbles");

    IdeaButton idea({"The view from your window"}, {});
    idea.resize(idea.sizeHint());
    render(idea, "idea-button");
}

TEST_F(Gallery, TheColourSheetsThreeTabsItsGlitterModeAndTheSamplingBanner) {
    for (uint32_t colour : {0xFFE53935u, 0xFF1E88E5u, 0xFFFDD835u, 0xFF43A047u}) {
        book.addRecent(colour);
    }
    book.addToPalette(0xFF3A7F0C);
    const auto sheet = [&](std::vector<uint32_t> glitter, int tab, const QString& name) {
        QWidget screen;
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        auto* view = new ColourPickerSheet(
            nullptr, std::move(glitter), {}, 0xFF1E88E5, book, {}, {}, [] {}, &screen);
        view->selectTab(tab);
        screen.resize(390, 1240);
        view->setGeometry(screen.rect());
        screen.show();
        testing::settle();
        render(*view, name);
    };
    sheet({}, ColourPickerSheet::picker, "colour-sheet-picker");
    sheet({}, ColourPickerSheet::palettes, "colour-sheet-palettes");
    sheet({}, ColourPickerSheet::tools, "colour-sheet-tools");
    sheet({0xFFE53935, 0xFFFDD835, 0xFF1E88E5}, ColourPickerSheet::picker, "colour-sheet-glitter");

    PickFromDrawingBanner banner({});
    banner.resize(390, banner.sizeHint().height());
    render(banner, "pick-from-drawing-banner");
}

TEST_F(Gallery, ThePaperStyleGrid) {
    QTemporaryDir folder;
    auto packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt,
        FileStore(folder.filePath("d").toStdString(), folder.filePath("c").toStdString()),
        [] { return std::string("en"); }, [] { return int64_t(0); });
    const auto& papers = packs->catalog().papers;
    PaperStyleGrid grid(
        packs, 0xFFFFF8E7, papers.size() > 1 ? std::optional(papers[1].id) : std::nullopt,
        [](std::optional<std::string>) {}, [] {});
    grid.resize(390, 420);
    grid.setAttribute(Qt::WA_DontShowOnScreen);
    grid.show();
    testing::settle();
    render(grid, "paper-style-grid");
}

} // namespace orvi
