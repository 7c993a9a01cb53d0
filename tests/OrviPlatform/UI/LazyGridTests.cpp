#include "OrviPlatform/UI/LazyGrid.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <coroutine>
#include <string>
#include <utility>
#include <vector>

namespace orvi {
namespace {

// A refresh waits at the gate until the test opens it. Awaiting a Qt signal would not do: the ones
// QObject has of its own are private, and QCoro binds their null tag argument to a reference.
struct Gate {
    std::coroutine_handle<> waiting;
    auto wait() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const { return false; }
            void await_suspend(std::coroutine_handle<> handle) { gate.waiting = handle; }
            void await_resume() const {}
        };
        return Awaiter{*this};
    }
    void open() {
        if (auto handle = std::exchange(waiting, {})) {
            handle.resume();
        }
    }
};

std::vector<std::string> numbered(int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back("n" + std::to_string(i));
    }
    return ids;
}

class LazyGridTest : public testing::Test {
  protected:
    LazyGridTest() {
        window.resize(390, 844);
        grid = new LazyGrid(
            {.columns = 2, .insets = QMarginsF(16, 8, 16, 88)},
            {.make =
                 [this](size_t index) {
                     auto* cell = new QWidget;
                     cell->setObjectName(QString::fromStdString(items.at(index)));
                     ++made;
                     return cell;
                 },
             .update = [this](QWidget* cell, size_t index) { updated.emplace_back(cell, index); },
             .refresh = [this]() -> QCoro::Task<void> {
                 ++refreshes;
                 co_await gate.wait();
             }},
            new QWidget, &window, frames);
        grid->setGeometry(0, 0, 390, 844);
        window.show();
    }
    ~LazyGridTest() override { UIEnvironment::shared().reset(); }

    void list(std::vector<std::string> ids) {
        items = std::move(ids);
        grid->setItems(items);
    }
    QWidget* content() const { return grid->widget(); }
    // The mouse at `global`, wherever the widget has moved meanwhile.
    static void send(QWidget* to, QEvent::Type type, QPointF global) {
        const bool held = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, to->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held ? Qt::LeftButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(to, &event);
    }
    // A drag from `from` on the widget by `by`, in two moves, and the lift.
    static void drag(QWidget* on, QPoint from, QPoint by, bool lift = true) {
        const QPointF start = on->mapToGlobal(QPointF(from));
        send(on, QEvent::MouseButtonPress, start);
        send(on, QEvent::MouseMove, start + QPointF(by) / 2);
        send(on, QEvent::MouseMove, start + QPointF(by));
        if (lift) {
            send(on, QEvent::MouseButtonRelease, start + QPointF(by));
        }
    }
    // The rows the view shows, and half a view on either side.
    void expectOnlyNearCellsBuilt() {
        const double top = grid->verticalScrollBar()->value();
        const double view = grid->viewport()->height();
        for (size_t index = 0; index < grid->count(); ++index) {
            const QRectF frame = grid->cellFrame(index);
            const bool near = frame.bottom() >= top - view / 2 && frame.top() <= top + 1.5 * view;
            const bool far = frame.bottom() < top - 1.5 * view || frame.top() > top + 2.5 * view;
            if (near) {
                EXPECT_NE(grid->cell(index), nullptr) << index;
            }
            if (far) {
                EXPECT_EQ(grid->cell(index), nullptr) << index;
            }
        }
    }

    ManualFrameClock frames;
    QWidget window;
    Gate gate;
    LazyGrid* grid;
    std::vector<std::string> items;
    std::vector<std::pair<QWidget*, size_t>> updated;
    int made = 0;
    int refreshes = 0;
};

TEST_F(LazyGridTest, OnlyRowsNearTheViewHaveWidgetsHoweverLongTheList) {
    list(numbered(1000));
    expectOnlyNearCellsBuilt();
    const int atTop = grid->builtCount();
    EXPECT_GT(atTop, 4);
    EXPECT_LT(atTop, 30);
    const QRectF first = grid->cellFrame(0);
    EXPECT_EQ(first.topLeft(), QPointF(16, 8));
    EXPECT_DOUBLE_EQ(grid->cellFrame(1).left(), first.right() + 12);
    EXPECT_DOUBLE_EQ(grid->cellFrame(2).top(), first.bottom() + 12);
    EXPECT_DOUBLE_EQ(first.width() / first.height(), 0.75);

    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_NEAR(bar->maximum() + grid->viewport()->height(), grid->cellFrame(999).bottom() + 88, 1);
    bar->setValue(bar->maximum());
    expectOnlyNearCellsBuilt();
    EXPECT_NE(grid->cell(999), nullptr);
    EXPECT_EQ(grid->cell(0), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(content()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
              static_cast<qsizetype>(grid->builtCount()));

    bar->setValue(0);
    list(numbered(10000));
    EXPECT_EQ(grid->builtCount(), atTop);
}

TEST_F(LazyGridTest, EachItemKeepsItsWidgetAcrossReordersAndARepeatedIdentifierIsTwoItems) {
    UIEnvironment::shared().setReduceMotion(true);
    list({"a", "b", "c", "a"});
    QWidget* a = grid->cell(0);
    QWidget* b = grid->cell(1);
    QWidget* secondA = grid->cell(3);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, secondA);
    updated.clear();
    list({"c", "a", "b"});
    EXPECT_EQ(grid->cell(1), a);
    EXPECT_EQ(grid->cell(2), b);
    EXPECT_EQ(grid->cell(1)->geometry(), grid->cellFrame(1).toAlignedRect()) << "Reduce Motion: at once";
    EXPECT_EQ(made, 4);
    EXPECT_EQ(updated.size(), 3u) << "each kept cell told of its new place";
    QPointer<QWidget> gone = secondA;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    auto* header = new QWidget;
    header->setFixedHeight(100);
    grid->setHeader(header);
    EXPECT_EQ(grid->cellFrame(0).top(), 8 + 100 + 12);
    EXPECT_EQ(grid->cell(0)->y(), 120);

    grid->setOverhang(b, QMarginsF(0, 0, 172, 6));
    EXPECT_EQ(b->geometry(), grid->cellFrame(2).marginsAdded(QMarginsF(0, 0, 172, 6)).toAlignedRect());
    EXPECT_EQ(content()->children().last(), b) << "drawn over its neighbours";
}

TEST_F(LazyGridTest, WhileShownMovesTakeAFifthOfASecondAndNewAndGoneCellsScaleAndFade) {
    list({"a", "b"});
    QWidget* a = grid->cell(0);
    const QRect left = grid->cellFrame(0).toAlignedRect();
    const QRect right = grid->cellFrame(1).toAlignedRect();
    list({"c", "b", "a"});
    QPointer<QWidget> b = grid->cell(1);
    frames.advance(0); // the first frame starts the move
    EXPECT_EQ(a->geometry(), left);
    auto* growing = qobject_cast<ScaleFadeEffect*>(grid->cell(0)->graphicsEffect());
    ASSERT_NE(growing, nullptr);
    EXPECT_DOUBLE_EQ(growing->scale(), 0.9);
    EXPECT_DOUBLE_EQ(growing->opacity(), 0);
    frames.advance(0.1);
    EXPECT_GT(a->y(), left.y());
    EXPECT_LT(a->y(), grid->cellFrame(2).top());
    EXPECT_NEAR(growing->opacity(), 0.5, 1e-6); // half-way on an ease-in-out
    list({"c", "a"});
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->testAttribute(Qt::WA_TransparentForMouseEvents));
    frames.advance(0);
    frames.advance(0.1);
    auto* shrinking = qobject_cast<ScaleFadeEffect*>(b->graphicsEffect());
    ASSERT_NE(shrinking, nullptr);
    EXPECT_LT(shrinking->opacity(), 1);
    EXPECT_EQ(b->geometry(), right) << "a gone cell fades where it stood";
    frames.advance(0.1);
    EXPECT_EQ(a->geometry(), right);
    EXPECT_EQ(grid->cell(0)->graphicsEffect(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(frames.running(), 0);
}

TEST_F(LazyGridTest, DraggingScrollsAndAPullPastTheTopRefreshesUntilTheTaskReturns) {
    list(numbered(100));
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(500);
    drag(grid->cell(6), QPoint(50, 200), QPoint(0, -100));
    EXPECT_EQ(bar->value(), 600);
    drag(content(), grid->cellFrame(6).center().toPoint(), QPoint(0, 300));
    EXPECT_EQ(bar->value(), 300);
    EXPECT_EQ(refreshes, 0);

    bar->setValue(30);
    QWidget* cell = grid->cell(0);
    drag(cell, QPoint(40, 40), QPoint(0, 70), false);
    EXPECT_EQ(bar->value(), 0) << "the scroll first reaches the top";
    EXPECT_EQ(grid->pulled(), 40);
    EXPECT_EQ(grid->viewport()->y(), 40);
    send(cell, QEvent::MouseButtonRelease, cell->mapToGlobal(QPointF(40, 40)));
    EXPECT_EQ(refreshes, 0) << "not far enough";
    EXPECT_EQ(grid->pulled(), 0);

    drag(cell, QPoint(40, 40), QPoint(0, 64));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(grid->refreshing());
    EXPECT_GT(grid->viewport()->y(), 0) << "the indicator shows above the cells";
    drag(cell, QPoint(40, 40), QPoint(0, 200));
    EXPECT_EQ(refreshes, 1) << "one refresh at a time";
    gate.open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->refreshing());
    EXPECT_EQ(grid->viewport()->y(), 0);
}

} // namespace
} // namespace orvi
