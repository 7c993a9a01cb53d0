#include "Orvi/DesignSystem/OrviMenu.h"
#include "OrviPlatform/UI/MenuPlacement.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace orvi {
namespace {

// Where a menu lands: inside the window whichever edge it would cross, above its anchor when there
// is no room below.
TEST(OrviMenu, KeepsItsFrameInsideTheWindow) {
    const QRect window(100, 50, 390, 600); // x 100..489, y 50..649
    const struct {
        const char* name;
        QRect menu;
        QRect anchor;
        QRect placed;
    } cases[] = {
        {"fits", QRect(150, 100, 200, 120), {}, QRect(150, 100, 200, 120)},
        {"past the right edge", QRect(400, 100, 200, 120), {}, QRect(290, 100, 200, 120)},
        {"past the left edge", QRect(60, 100, 200, 120), {}, QRect(100, 100, 200, 120)},
        {"past the bottom, room above the anchor", QRect(150, 600, 200, 120), QRect(150, 560, 44, 40),
         QRect(150, 440, 200, 120)},
        {"past the bottom, no anchor", QRect(150, 600, 200, 120), {}, QRect(150, 530, 200, 120)},
        {"taller than the window", QRect(150, 100, 200, 700), {}, QRect(150, 50, 200, 700)},
        {"both edges at once", QRect(450, 620, 200, 120), QRect(440, 580, 44, 40), QRect(290, 460, 200, 120)},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(keptInside(each.menu, window, each.anchor), each.placed) << each.name;
    }
}

// Opened from a button in the window's bottom-trailing corner, the menu shows inside the window,
// with its heading as a line that takes no click.
TEST(OrviMenu, OpensFromACornerInsideTheWindow) {
    QWidget window;
    window.setGeometry(40, 40, 390, 520);
    auto* button = new QPushButton("More", &window);
    button->setGeometry(390 - 44, 520 - 44, 44, 44);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    OrviMenu menu(button);
    QAction* heading = menu.addHeading("Ana");
    menu.addAction("Make admin");
    menu.addAction("Remove from group");
    EXPECT_FALSE(heading->isEnabled());
    menu.popupBelow(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(menu.geometry()))
        << "menu " << menu.geometry().x() << "," << menu.geometry().y() << " " << menu.width() << "x"
        << menu.height();
    EXPECT_LE(menu.geometry().bottom(), button->mapToGlobal(QPoint(0, 0)).y()) << "opened above the button";
    EXPECT_EQ(menu.actions().front(), heading) << "the heading is the first line";
    menu.close();
}

} // namespace
} // namespace orvi
