#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace orvi {
namespace {

TEST(Accessibility, IdentifiersLabelsValuesAndHeadersReachQtsInterfaces) {
    QWidget root;
    auto* title = new Label("Settings", &root);
    accessibility::setIdentifier(title, "route.settings");
    accessibility::setHeader(title);
    auto* loading = new Label({}, &root);
    accessibility::setLabel(loading, "Loading");
    accessibility::setValue(loading, "ui-test");
    auto* picture = new Label({}, &root);
    accessibility::setHidden(picture);

    EXPECT_EQ(root.findChild<Label*>("route.settings"), title);
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(title);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->role(), QAccessible::Heading);
    EXPECT_EQ(header->text(QAccessible::Name), "Settings");

    QAccessibleInterface* valued = QAccessible::queryAccessibleInterface(loading);
    EXPECT_EQ(valued->text(QAccessible::Name), "Loading");
    EXPECT_EQ(valued->text(QAccessible::Value), "ui-test");
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(picture)->state().invisible);
}

// An assistive technology that counted a scroll area's children before a scroll bar hid asks for the
// last one it counted: it gets none, where Qt's own interface read past the end of its list.
TEST(Accessibility, AScrollAreaHandsOutOnlyTheChildrenItShows) {
    accessibility::install();
    QScrollArea area;
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.resize(120, 120);
    area.show();
    QAccessibleInterface* scroll = QAccessible::queryAccessibleInterface(&area);
    ASSERT_EQ(scroll->childCount(), 2);
    EXPECT_EQ(scroll->child(0)->object(), area.viewport());
    EXPECT_EQ(scroll->child(1)->object(), area.verticalScrollBar()->parentWidget());

    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scroll->childCount(), 1);
    EXPECT_EQ(scroll->child(1), nullptr);
    EXPECT_EQ(scroll->child(-1), nullptr);
    EXPECT_EQ(scroll->indexOfChild(scroll->child(0)), 0);
    EXPECT_EQ(scroll->indexOfChild(nullptr), -1);
}

TEST(Accessibility, SelectedTraitsStepsAndNamedActionsReachQtsActionInterface) {
    QWidget root;
    auto* slider = new Label({}, &root);
    int steps = 0;
    accessibility::setAdjustable(slider, [&](bool up) { steps += up ? 1 : -10; });
    auto* button = new QPushButton("Go", &root);
    int presses = 0;
    int moves = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    accessibility::setSelected(button);
    accessibility::setActions(button, {{"Move out", [&] { ++moves; }}});

    QAccessibleInterface* adjustable = QAccessible::queryAccessibleInterface(slider);
    EXPECT_EQ(adjustable->role(), QAccessible::Slider);
    adjustable->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    adjustable->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(steps, -9);

    QAccessibleInterface* pressable = QAccessible::queryAccessibleInterface(button);
    EXPECT_EQ(pressable->role(), QAccessible::Button);
    EXPECT_TRUE(pressable->state().selected);
    EXPECT_EQ(pressable->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::pressAction(), "Move out"}));
    pressable->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(accessibility::perform(button, "Move out"));
    EXPECT_FALSE(accessibility::perform(button, QAccessibleActionInterface::increaseAction()));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(moves, 1);
    accessibility::setSelected(button, false);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->state().selected);
}

TEST(Accessibility, AControlThatNamesAPressIsAButtonAndAModalLayerADialog) {
    QWidget root;
    auto* undo = new QWidget(&root);
    accessibility::setLabel(undo, "Undo");
    accessibility::setActions(undo, {{QAccessibleActionInterface::pressAction(), [] {}}, {"Clear", [] {}}});
    auto* cover = new QWidget(&root);
    accessibility::setModal(cover);
    auto* plain = new QWidget(&root);
    accessibility::setActions(plain, {{"Clear", [] {}}});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(undo)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cover)->role(), QAccessible::Dialog);
    EXPECT_NE(QAccessible::queryAccessibleInterface(plain)->role(), QAccessible::Button);
}

} // namespace
} // namespace orvi
