#include "Orvi/Tools/ColourPickerSheet.h"
#include "Orvi/Tools/HexField.h"
#include "Orvi/Tools/HueWheel.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvi {

namespace {

// A sheet over a book in memory, with the host's side: the glitter colours toggled as the canvas
// model toggles them, and every preview, choice and pick recorded.
struct SheetTest : ::testing::Test {
    ColourBook book{std::nullopt};
    std::vector<uint32_t> glitter;
    std::vector<uint32_t> previews;
    std::vector<uint32_t> picks;
    std::vector<uint32_t> chosen;
    int pickFromDrawing = 0;
    ColourPickerSheet* sheet = nullptr; // owned by the window
    std::unique_ptr<testing::Window> window;

    void open(uint32_t initial, bool withPipette = true) {
        window.reset();
        sheet = new ColourPickerSheet(
            nullptr, glitter,
            [this](uint32_t colour) {
                picks.push_back(colour);
                toggle(colour);
                sheet->setMultiColors(glitter);
            },
            initial, book, [this](uint32_t colour) { previews.push_back(colour); },
            [this](uint32_t colour) { chosen.push_back(colour); },
            withPipette ? std::function<void()>([this] { ++pickFromDrawing; }) : std::function<void()>());
        window = std::make_unique<testing::Window>(sheet, 390, 800);
        sheet->setGeometry(0, 0, 390, 800);
        QCoreApplication::processEvents();
    }
    void toggle(uint32_t colour) {
        const auto found = std::ranges::find(glitter, colour);
        if (found != glitter.end() && glitter.size() >= 2) {
            glitter.erase(found);
        } else if (found == glitter.end() && glitter.size() < 5) {
            glitter.push_back(colour);
        }
    }
    template <class T = QAbstractButton> T* find(const QString& identifier) {
        testing::settle();
        return sheet->findChild<T*>(identifier);
    }
    void tap(const QString& identifier) {
        auto* button = find(identifier);
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

} // namespace

TEST_F(SheetTest, OpeningColoursComeBackOpaqueAndWhiteIsFullTone) {
    open(0xFFFFFFFF);
    EXPECT_EQ(sheet->state().tone, 1);
    EXPECT_EQ(sheet->state().chroma, 1);
    EXPECT_EQ(sheet->currentColour(), 0xFFFFFFFFu);
    open(0x40804020);
    EXPECT_EQ(sheet->currentColour(), 0xFF804020u);
    EXPECT_EQ(find<HexField>("picker.hex")->text(), "#804020");
    tap("picker.done");
    EXPECT_EQ(chosen, (std::vector<uint32_t>{0xFF804020}));
}

TEST_F(SheetTest, EveryControlPreviewsTheStateItSets) {
    open(0xFFFF0000);
    auto* wheel = sheet->findChild<HueWheel*>();
    ASSERT_NE(wheel, nullptr);
    const QPoint above(wheel->width() / 2, 4);
    QTest::mousePress(wheel, Qt::LeftButton, {}, above);
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, above);
    EXPECT_FLOAT_EQ(sheet->state().hue, 60);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.back(), 0xFFFFFF00u);
    auto* tone = find<QWidget>("picker.tone");
    QTest::mousePress(tone, Qt::LeftButton, {}, {0, 20});
    EXPECT_EQ(previews.back(), 0xFF000000u);
    // A typed grey keeps the wheel's hue; a chosen grey does not.
    auto* hex = find<HexField>("picker.hex");
    hex->setFocus();
    hex->selectAll();
    QTest::keyClicks(hex, "808080");
    EXPECT_FLOAT_EQ(sheet->state().hue, 60);
    EXPECT_EQ(previews.back(), 0xFF808080u);
    sheet->takeColour(0xFF808080);
    EXPECT_EQ(sheet->state().hue, 0);
}

TEST_F(SheetTest, RecentColoursShowTheFirstSevenAndTheEllipsisOpensThePalettes) {
    open(0xFF112233);
    EXPECT_EQ(find<QWidget>("picker.recent.0"), nullptr);
    for (uint32_t colour = 1; colour <= 10; ++colour) {
        book.addRecent(0xFF000000 | colour * 0x10);
    }
    for (int index = 0; index < 7; ++index) {
        EXPECT_NE(find<QWidget>("picker.recent." + QString::number(index)), nullptr) << index;
    }
    EXPECT_EQ(find<QWidget>("picker.recent.7"), nullptr);
    EXPECT_EQ(find<QWidget>("picker.recent.0")->accessibleName(),
              localized("colour_picker_recent_colour").arg("#0000A0"));
    tap("picker.recent.1");
    EXPECT_EQ(previews, (std::vector<uint32_t>{0xFF000090}));
    EXPECT_TRUE(accessibility::isSelected(find<QWidget>("picker.recent.1")));
    EXPECT_TRUE(picks.empty());
    auto* more = find<QWidget>("picker.recent.6")->parentWidget()->findChildren<QAbstractButton*>().back();
    QTest::mouseClick(more, Qt::LeftButton, {}, more->rect().center());
    EXPECT_EQ(sheet->selectedTab(), ColourPickerSheet::palettes);
    EXPECT_EQ(sheet->currentColour(), 0xFF000090u);
    EXPECT_TRUE(accessibility::isSelected(find<QWidget>("picker.tab.palettes")));
    EXPECT_EQ(find<QWidget>("picker.hex"), nullptr);
    tap("picker.tab.picker");
    EXPECT_NE(find<QWidget>("picker.hex"), nullptr);
}

TEST_F(SheetTest, AddingGoesToAPaletteAndCountsAsAddedThere) {
    open(0xFF3A7F0C);
    tap("picker.add");
    ASSERT_EQ(book.own().size(), 1u);
    EXPECT_EQ(book.own()[0].slots[0], std::optional<uint32_t>(0xFF3A7F0C));
    EXPECT_TRUE(sheet->added());
    EXPECT_FALSE(find("picker.add")->isEnabled());
    sheet->takeColour(0xFF0000FF);
    EXPECT_TRUE(find("picker.add")->isEnabled());
}

TEST_F(SheetTest, GlitterModeShowsAndTogglesTheGlitterColours) {
    glitter = {0xFFFF0000, 0xFF00FF00};
    open(0xFF0000FF);
    EXPECT_FALSE(sheet->added());
    tap("picker.add");
    EXPECT_TRUE(book.own().empty());
    EXPECT_EQ(glitter, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
    EXPECT_TRUE(sheet->added());
    // A recent colour both previews and toggles.
    book.addRecent(0xFFFFFF00);
    tap("picker.recent.0");
    EXPECT_EQ(previews.back(), 0xFFFFFF00u);
    EXPECT_EQ(picks.back(), 0xFFFFFF00u);
    EXPECT_EQ(glitter.size(), 4u);
    // With five colours every colour counts as added.
    glitter.push_back(0xFF123456);
    sheet->setMultiColors(glitter);
    sheet->takeColour(0xFF654321);
    EXPECT_EQ(glitter.size(), 5u);
    EXPECT_TRUE(sheet->added());
}

TEST_F(SheetTest, ThePipetteShowsOnlyWhenPickingFromTheDrawingIsOffered) {
    open(0xFF3A7F0C);
    tap("picker.pick-from-drawing");
    EXPECT_EQ(pickFromDrawing, 1);
    open(0xFF3A7F0C, false);
    EXPECT_EQ(find<QWidget>("picker.pick-from-drawing"), nullptr);
}

} // namespace orvi

#include "Orvi/Tools/PickFromDrawingBanner.h"

namespace orvi {

TEST(PickFromDrawingBanner, ItsCrossCancelsAndItsHeightComesFromTheButton) {
    int cancels = 0;
    auto* banner = new PickFromDrawingBanner([&] { ++cancels; });
    testing::Window window(banner, 390, 100);
    banner->resize(banner->sizeHint());
    EXPECT_EQ(banner->objectName(), "canvas.sampling");
    EXPECT_EQ(banner->sizeHint().height(), 40 + 2 * 12);
    auto* cancel = banner->findChild<QAbstractButton*>("canvas.sampling.cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->accessibleName(), localized("common_cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    EXPECT_EQ(cancels, 1);
}

} // namespace orvi
