#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace orvi {
namespace {

// Overlays appear at once, without their slide.
struct Host {
    QWidget window;
    Host() {
        UIEnvironment::shared().setReduceMotion(true);
        window.resize(390, 844);
        window.show();
    }
    ~Host() { UIEnvironment::shared().reset(); }
};

QLabel* content(int height) {
    auto* label = new QLabel("content");
    label->setMinimumHeight(height);
    return label;
}

TEST(Sheet, DraggingDownFarEnoughDismissesIt) {
    Host host;
    int dismissed = 0;
    QPointer<Sheet> sheet = new Sheet(&host.window, content(400), nullptr, [&] { ++dismissed; });
    QWidget* panel = host.window.findChild<QWidget*>("sheet.panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry().bottom(), 843);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(panel, QPoint(100, 40));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(dismissed, 0); // 30 of 400: springs back
    EXPECT_EQ(panel->geometry().bottom(), 843);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(100, 160));
    EXPECT_EQ(dismissed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST(Sheet, TappingTheDimmedAreaDismissesItOnce) {
    Host host;
    int dismissed = 0;
    auto* sheet = new Sheet(&host.window, content(200), new QLabel("grab"), [&] { ++dismissed; });
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(100, 50));
    sheet->dismiss();
    EXPECT_EQ(dismissed, 1);
}

TEST(FullScreenCover, FillsTheHostAndReportsItsDismissal) {
    Host host;
    bool dismissed = false;
    auto* cover = new FullScreenCover(&host.window, content(10), [&] { dismissed = true; });
    EXPECT_EQ(cover->geometry(), host.window.rect());
    host.window.resize(400, 900);
    EXPECT_EQ(cover->geometry(), host.window.rect());
    cover->dismiss();
    EXPECT_TRUE(dismissed);
}

TEST(Alert, AButtonRunsItsActionAndDismissesTheAlert) {
    Host host;
    std::vector<std::string> ran;
    QPointer<Alert> alert =
        new Alert(&host.window, "Delete this note?", "It goes for everyone.",
                  {{"Cancel", "alert.cancel", Alert::Role::cancel, [&] { ran.push_back("cancel"); }},
                   {"Delete", "alert.delete", Alert::Role::destructive, [&] { ran.push_back("delete"); }}});
    auto* remove = host.window.findChild<QPushButton*>("alert.delete");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(ran, std::vector<std::string>{"delete"});
    EXPECT_FALSE(alert->isVisible());
}

TEST(Alert, ATitleWiderThanTheCardGoesOnMoreLinesAndIsReadWhole) {
    Host host;
    const QString longTitle = "The versions, one after another, slowly";
    new Alert(&host.window, "Make a GIF", {},
              {{longTitle, "alert.versions", Alert::Role::standard, {}},
               {"Cancel", "alert.cancel", Alert::Role::cancel, {}}});
    auto* versions = host.window.findChild<QPushButton*>("alert.versions");
    auto* cancel = host.window.findChild<QPushButton*>("alert.cancel");
    ASSERT_TRUE(versions && cancel);
    const QStringList lines = versions->text().split('\n');
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(' '), longTitle) << "broken between words, nothing lost";
    const QFontMetrics metrics(versions->font());
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), versions->width()) << line.toStdString();
    }
    EXPECT_GE(versions->height(), lines.size() * metrics.lineSpacing());
    EXPECT_EQ(versions->accessibleName(), longTitle);
    EXPECT_EQ(cancel->text(), "Cancel") << "a short title stays on one line";
    EXPECT_FALSE(versions->geometry().intersects(cancel->geometry()));
}

} // namespace
} // namespace orvi
