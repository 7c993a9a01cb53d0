#include "Orvi/Tools/ColourControls.h"
#include "Orvi/Tools/ColourSliders.h"
#include "Orvi/Tools/HexField.h"
#include "Orvi/Tools/HueWheel.h"
#include "Orvi/Tools/PickerSwatch.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace orvi {

namespace {

QAbstractButton* addButton(HueWheel& wheel) {
    return wheel.findChild<QAbstractButton*>("picker.add");
}

} // namespace

TEST(HueWheel, ATouchReportsTheHueOfItsDirectionWhereverItLies) {
    std::vector<float> hues;
    auto& wheel = *new HueWheel([&](float hue) { hues.push_back(hue); }, {});
    testing::Window window(&wheel, 200, 200);
    wheel.setGeometry(0, 0, 200, 200);
    // Above, right of, below and left of the centre, the last one outside the disc's circle.
    for (QPoint point : {QPoint(100, 10), QPoint(190, 100), QPoint(100, 190), QPoint(1, 100)}) {
        QTest::mousePress(&wheel, Qt::LeftButton, {}, point);
        QTest::mouseRelease(&wheel, Qt::LeftButton, {}, point);
    }
    ASSERT_EQ(hues.size(), 4u);
    EXPECT_FLOAT_EQ(hues[0], 60);
    EXPECT_FLOAT_EQ(hues[1], 330);
    EXPECT_FLOAT_EQ(hues[2], 240);
    EXPECT_FLOAT_EQ(hues[3], 150);
    EXPECT_FLOAT_EQ(colourControls::hueAt(0, 0), 240);
    // Steps wrap round: up from 355 and down from 5.
    hues.clear();
    wheel.setHue(355);
    accessibility::perform(&wheel, QAccessibleActionInterface::increaseAction());
    wheel.setHue(5);
    accessibility::perform(&wheel, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(hues, (std::vector<float>{5, 355}));
    wheel.setHue(59.5f);
    EXPECT_EQ(accessibility::value(&wheel), "60°");
}

TEST(HueWheel, TheCentreButtonAddsAnnouncesAndPopsUnlessAddedOrUnderReduceMotion) {
    int adds = 0;
    auto& wheel = *new HueWheel({}, [&] { ++adds; });
    testing::Window window(&wheel, 200, 200);
    wheel.setGeometry(0, 0, 200, 200);
    QAbstractButton* add = addButton(wheel);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->width(), 64);
    accessibility::clearAnnouncements();
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(accessibility::announcements(), QStringList{localized("colour_picker_added")});
    EXPECT_LT(wheel.pop(), 1);

    UIEnvironment::shared().setReduceMotion(true);
    auto& still = *new HueWheel({}, [&] { ++adds; });
    testing::Window other(&still, 200, 200);
    still.setGeometry(0, 0, 200, 200);
    QTest::mouseClick(addButton(still), Qt::LeftButton, {}, addButton(still)->rect().center());
    UIEnvironment::shared().reset();
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(accessibility::announcements().size(), 2);
    EXPECT_EQ(still.pop(), 1);

    wheel.setAdded(true);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->accessibleName(), localized("colour_picker_in_palette"));
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(adds, 2);
}

TEST(HueWheel, TheDiscIsMadeOncePerSizeFromTheSameBytesAsItsRule) {
    const QImage& disc = HueWheel::hueRingImage(64);
    EXPECT_EQ(&HueWheel::hueRingImage(64), &disc);
    const auto bytes = colourControls::hueDisc(64);
    for (int row = 0; row < 64; ++row) {
        ASSERT_EQ(0, std::memcmp(disc.constScanLine(row), bytes.data() + size_t(row) * 256, 256)) << row;
    }
    EXPECT_EQ(HueWheel::hueRingImage(0).size(), QSize(1, 1));
    EXPECT_EQ(&HueWheel::hueRingImage(0), &HueWheel::hueRingImage(1));
}

TEST(ColourSliders, TouchesAndStepsStayWithinZeroAndOne) {
    std::vector<float> tones;
    std::vector<float> chromas;
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* tone = new ToneSlider([&](float value) { tones.push_back(value); }, 16);
    auto* saturation = new SaturationSlider([&](float value) { chromas.push_back(value); }, 16);
    layout->addWidget(tone);
    layout->addWidget(saturation);
    column.resize(232, 100);
    column.show();
    ASSERT_EQ(tone->width(), 232 - 2 * layout->contentsMargins().left());
    const int width = tone->width();
    QTest::mousePress(tone, Qt::LeftButton, {}, {4, 20});
    QTest::mouseMove(tone, {width / 2, 20});
    QTest::mouseMove(tone, {width + 40, 20});
    QTest::mouseRelease(tone, Qt::LeftButton, {}, {width + 40, 20});
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0], 0);
    EXPECT_NEAR(tones[1], 0.5, 0.01);
    EXPECT_EQ(tones[2], 1);
    tone->set(0, 0.98f, 0xFFFFFFFF);
    accessibility::perform(tone, QAccessibleActionInterface::increaseAction());
    saturation->set(0, 0.5f, 0.02f, 0xFF808080);
    accessibility::perform(saturation, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(tones.back(), 1);
    EXPECT_EQ(chromas, (std::vector<float>{0}));
    tone->set(0, 0.5f, 0xFFFF0000);
    EXPECT_EQ(accessibility::value(tone), "50%");
    EXPECT_EQ(tone->objectName(), "picker.tone");
    EXPECT_EQ(saturation->objectName(), "picker.saturation");
    EXPECT_DOUBLE_EQ(tone->thumbCentre(), 16 + (width - 32) * 0.5);
}

struct HexFieldTest : ::testing::Test {
    std::vector<uint32_t> typed;
    QWidget window;
    HexField* field = new HexField([this](uint32_t argb) { typed.push_back(argb); });
    QLineEdit* other = new QLineEdit;

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        field->setArgb(0xFF3A7F0C);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->selectAll();
    }
};

TEST_F(HexFieldTest, ValidSixDigitEntriesAreReportedOpaqueAndAnEighthCharacterIsCut) {
    EXPECT_EQ(field->text(), "#3A7F0C");
    QTest::keyClicks(field, "#1a2b3c");
    EXPECT_EQ(typed, (std::vector<uint32_t>{0xFF1A2B3C}));
    EXPECT_EQ(field->stroke(), std::optional<uint32_t>(0xFFA6D96A));
    QTest::keyClicks(field, "d");
    EXPECT_EQ(field->text(), "#1a2b3c");
    field->clear();
    QTest::keyClicks(field, " 1A2B3D ");
    EXPECT_EQ(typed.back(), 0xFF1A2B3Du);
    field->clear();
    typed.clear();
    QTest::keyClicks(field, "#1A2B3");
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(field->stroke(), std::optional<uint32_t>(0xFFE5645A));
}

TEST_F(HexFieldTest, WhileEditedTheTextStaysAndLosingFocusShowsTheColour) {
    QTest::keyClicks(field, "#1A2B");
    field->setArgb(0xFFFFFFFF);
    EXPECT_EQ(field->text(), "#1A2B");
    other->setFocus();
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(field->text(), "#FFFFFF");
    EXPECT_EQ(field->stroke(), std::nullopt);
    field->setArgb(0xFF000000);
    EXPECT_EQ(field->text(), "#000000");
}

TEST(PickerSwatch, ATranslucentColourIsDrawnOpaque) {
    PickerSwatch swatch(0x001A2B3C, false, "x", 34, {});
    QImage image(swatch.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    swatch.render(&image);
    EXPECT_EQ(image.pixel(17, 17), 0xFF1A2B3Cu);
    EXPECT_EQ(swatch.accessibleName(), "x");
}

} // namespace orvi
