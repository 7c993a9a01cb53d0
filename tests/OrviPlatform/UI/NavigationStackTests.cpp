#include "OrviPlatform/UI/NavigationStack.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace orvi {
namespace {

class PathModel : public ObservableObject {
  public:
    std::vector<std::string> path;
    void setPath(std::vector<std::string> next) { assign(path, std::move(next)); }
};

struct Fixture {
    PathModel model;
    NavigationStack stack{new QLabel("home")};
    int built = 0;

    Fixture() {
        stack.setAnimated(false);
        stack.resize(390, 844);
        bindNavigationPath<std::string>(
            &stack, &model, [this] { return model.path; },
            [this](std::vector<std::string> next) { model.setPath(std::move(next)); },
            [this](const std::string& route) {
                ++built;
                auto* screen = new QLabel(QString::fromStdString(route));
                screen->setObjectName(QString::fromStdString("route." + route));
                return screen;
            });
    }
    QString topName() const { return stack.top()->objectName(); }
};

TEST(NavigationStack, KeepsTheScreensOfTheUnchangedPrefixAndDestroysPoppedOnes) {
    Fixture f;
    f.model.setPath({"a", "b", "c"});
    ASSERT_EQ(f.stack.depth(), 3u);
    EXPECT_EQ(f.built, 3);
    QPointer<QWidget> a = f.stack.screen(0), b = f.stack.screen(1), c = f.stack.screen(2);

    f.model.setPath({"a", "x"});
    EXPECT_EQ(f.stack.depth(), 2u);
    EXPECT_EQ(f.stack.screen(0), a.data());
    // A popped screen hides at once and goes once the handler that popped it (often its own) returns.
    ASSERT_FALSE(c.isNull());
    EXPECT_FALSE(c->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(f.topName(), "route.x");
    EXPECT_EQ(f.built, 4);

    f.model.setPath({});
    EXPECT_EQ(f.stack.depth(), 0u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(f.stack.top(), f.stack.root());
}

TEST(NavigationStack, BackFromAButtonEscapeOrAnEdgeSwipeWritesThePathWithoutItsTop) {
    Fixture f;
    f.stack.show();
    f.model.setPath({"a", "b", "c"});
    f.stack.requestBack();
    EXPECT_EQ(f.model.path, (std::vector<std::string>{"a", "b"}));

    f.stack.top()->setFocus();
    QTest::keyClick(f.stack.top(), Qt::Key_Escape);
    EXPECT_EQ(f.model.path, (std::vector<std::string>{"a"}));

    auto* edge = f.stack.findChild<QWidget*>("navigation.edge-swipe");
    ASSERT_NE(edge, nullptr);
    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(5, 400));
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(5 + 140, 400));
    EXPECT_TRUE(f.model.path.empty());
    EXPECT_EQ(f.topName(), f.stack.root()->objectName());

    f.stack.requestBack(); // nothing left to pop
    EXPECT_TRUE(f.model.path.empty());
}

TEST(NavigationStack, AShortEdgeDragDoesNotGoBack) {
    Fixture f;
    f.stack.show();
    f.model.setPath({"a"});
    auto* edge = f.stack.findChild<QWidget*>("navigation.edge-swipe");
    QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(5, 400));
    QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(60, 400));
    EXPECT_EQ(f.model.path.size(), 1u);
}

TEST(NavigationStack, AnAnimatedPushShowsTheNewTopAndAPopDestroysTheOldOneWhenTheSlideEnds) {
    Fixture f;
    f.stack.setAnimated(true);
    f.stack.show();
    f.model.setPath({"a"});
    EXPECT_TRUE(f.stack.isAnimating());
    EXPECT_EQ(f.topName(), "route.a");
    QPointer<QWidget> a = f.stack.top();
    f.model.setPath({});
    EXPECT_FALSE(a.isNull()); // still sliding out
    f.model.setPath({"b"});   // a new change finishes the slide at once
    EXPECT_FALSE(a->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(f.topName(), "route.b");
}

} // namespace
} // namespace orvi
