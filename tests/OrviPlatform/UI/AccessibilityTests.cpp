#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <gtest/gtest.h>

#include <QAccessible>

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

} // namespace
} // namespace orvi
