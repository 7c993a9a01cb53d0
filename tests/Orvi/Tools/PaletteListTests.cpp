#include "Orvi/Tools/PaletteList.h"
#include "Orvi/Tools/PickerSwatch.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvi {

namespace {

// A list 320 pt wide over a book in memory: rows of 24.7-pt slots, 44.7 pt high, 4 pt apart.
struct PaletteListTest : ::testing::Test {
    ColourBook book{std::nullopt};
    std::vector<uint32_t> picked;
    PaletteList* list = nullptr; // owned by the window
    std::unique_ptr<testing::Window> window;

    static constexpr double rowStep = 44.7 + 4;

    void open() {
        window.reset();
        list = new PaletteList(book, 0xFFE53935, [this](uint32_t colour) { picked.push_back(colour); });
        window = std::make_unique<testing::Window>(list, 320, 900);
        list->setGeometry(0, 0, 320, 900);
        QCoreApplication::processEvents();
    }
    QWidget* find(const QString& identifier) {
        testing::settle();
        return list->findChild<QWidget*>(identifier);
    }
    void tap(const QString& identifier) {
        QWidget* widget = find(identifier);
        ASSERT_NE(widget, nullptr) << identifier.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    std::vector<std::string> ids() const { return book.paletteIDs(); }
};

} // namespace

TEST(PaletteListGeometry, SlotsShareTheWidthWithinSixteenAndForty) {
    EXPECT_NEAR(PaletteList::slotSize(320), 24.7, 1e-9);
    EXPECT_EQ(PaletteList::slotSize(100), 16);
    EXPECT_EQ(PaletteList::slotSize(600), 40);
    EXPECT_EQ(PaletteList::slotSize(std::nan("")), 16);
}

TEST_F(PaletteListTest, DraggingReordersWithinTheRowAndAcrossTheLine) {
    book.applyPalettes({}, std::nullopt, 2); // orvi, pastel | earth, neon, skin, greys
    open();
    // Up by a row and its gap: the second palette's centre reaches the first's.
    list->drag("pastel", -rowStep + 0.1);
    EXPECT_EQ(list->target(), 1);
    list->drag("pastel", -rowStep - 0.01);
    EXPECT_EQ(list->target(), 0);
    EXPECT_EQ(list->shownOffset(0), 0); // making room, eased
    list->drop();
    EXPECT_EQ(ids()[0], "pastel");
    EXPECT_EQ(book.activeCount(), 2);
    // The last of the row down past the line: first below it.
    list->drag("orvi", 44.7 / 2 + 4 + 12 + 0.1);
    list->drop();
    EXPECT_EQ(ids(), (std::vector<std::string>{"pastel", "orvi", "earth", "neon", "skin", "greys"}));
    EXPECT_EQ(book.activeCount(), 1);
    // The only palette of the row stays in it; a drop on its own place changes nothing.
    list->drag("pastel", 200);
    list->drop();
    list->moveAcross("pastel");
    list->drag("neon", 1);
    list->drop();
    EXPECT_EQ(book.activeCount(), 1);
    EXPECT_EQ(ids()[0], "pastel");
    // The first below the line up past the line's centre: last of the row.
    list->drag("orvi", -(12 + 4 + 44.7 / 2) - 0.1);
    list->drop();
    EXPECT_EQ(book.activeCount(), 2);
    EXPECT_EQ(ids()[1], "orvi");
}

TEST_F(PaletteListTest, WhileDraggedDownOverTwoRowsExactlyThoseMakeRoom) {
    open(); // all six in the row
    QWidget* grip = find("picker.palette.0.move");
    ASSERT_NE(grip, nullptr);
    QTest::mousePress(grip, Qt::LeftButton, {}, {12, 10});
    QTest::mouseMove(grip, {12, 11});
    EXPECT_EQ(list->dragged(), -1); // under 2 pt
    QTest::mouseMove(grip, {12, 10 + 98});
    EXPECT_EQ(list->dragged(), 0);
    EXPECT_EQ(list->target(), 2);
    for (int step = 0; step < 30; ++step) {
        QTest::qWait(10);
    }
    EXPECT_EQ(list->shownOffset(0), 98);
    EXPECT_NEAR(list->shownOffset(1), -rowStep, 1e-6);
    EXPECT_NEAR(list->shownOffset(2), -rowStep, 1e-6);
    EXPECT_EQ(list->shownOffset(3), 0);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, {12, 10 + 98});
    EXPECT_EQ(ids()[2], "orvi");
    EXPECT_EQ(list->dragged(), -1);
}

TEST_F(PaletteListTest, TapsPickTurnFillAndInEditingModeRemoveAndDelete) {
    const std::string own = book.newPalette(); // seventh, active
    book.addColour(0xFF3A7F0C, own);
    open();
    EXPECT_EQ(find("picker.palette.2.slot.0")->accessibleName(),
              localized("colour_picker_palette_colour")
                  .arg(localized("colour_picker_palette_name").arg(3), "#352119"));
    // A built-in colour picks and turns the fan.
    tap("picker.palette.1.slot.0");
    EXPECT_EQ(picked, (std::vector<uint32_t>{0xFFFFC3BE}));
    EXPECT_EQ(book.shownPalette()->id, "pastel");
    // An empty slot of the own palette takes the current colour in its first empty slot.
    tap("picker.palette.6.slot.9");
    EXPECT_EQ(book.own()[0].slots[1], std::optional<uint32_t>(0xFFE53935));
    EXPECT_EQ(book.shownPalette()->id, own);
    EXPECT_TRUE(accessibility::isSelected(find("picker.palette.6.slot.1")));
    tap("picker.new-palette");
    EXPECT_EQ(book.own().size(), 2u);
    EXPECT_EQ(book.activeCount(), 8);

    tap("picker.edit");
    EXPECT_TRUE(list->editing());
    EXPECT_EQ(find("picker.palette.6.move"), nullptr);
    EXPECT_NE(find("picker.palette.0.move"), nullptr);
    EXPECT_FALSE(accessibility::isSelected(find("picker.palette.6.slot.1")));
    tap("picker.palette.6.slot.0");
    EXPECT_EQ(book.own()[0].slots[0], std::nullopt);
    EXPECT_EQ(book.own()[0].slots[1], std::optional<uint32_t>(0xFFE53935));
    tap("picker.palette.0.slot.1");
    EXPECT_EQ(picked.back(), 0xFFE53935u);
    tap("picker.palette.7.delete");
    EXPECT_EQ(book.own().size(), 1u);
    EXPECT_EQ(book.activeCount(), 7);
}

TEST_F(PaletteListTest, StepsKeepAPaletteOnItsSideOfTheLine) {
    book.applyPalettes({}, std::nullopt, 2);
    open();
    // The grip is adjustable and the row moves across the line, as assistive technologies ask.
    EXPECT_TRUE(
        accessibility::perform(find("picker.palette.0.move"), QAccessibleActionInterface::increaseAction()));
    EXPECT_EQ(ids()[1], "orvi");
    EXPECT_TRUE(accessibility::perform(find("picker.palette.2.move")->parentWidget(),
                                       localized("colour_picker_put_in_row")));
    EXPECT_EQ(book.activeCount(), 3);
    book.applyPalettes({}, std::vector<std::string>{"orvi", "pastel"}, 2);
    list->step("pastel", true);
    EXPECT_EQ(ids()[1], "pastel");
    list->step("pastel", false);
    EXPECT_EQ(ids()[0], "pastel");
    list->step("earth", false);
    EXPECT_EQ(ids()[2], "earth");
    list->moveAcross("earth");
    EXPECT_EQ(ids()[2], "earth");
    EXPECT_EQ(book.activeCount(), 3);
    list->moveAcross("pastel");
    EXPECT_EQ(ids()[2], "pastel");
    EXPECT_EQ(book.activeCount(), 2);
}

} // namespace orvi
