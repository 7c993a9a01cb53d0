#include "OrviPlatform/UI/HeldWork.h"

#include "OrviPlatform/Concurrency/TaskScope.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QWidget>

#include <chrono>
#include <vector>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// What the work below a screen saw of it: whether the screen was whole each time the work reached it.
struct Seen {
    bool whole = true;
    std::vector<bool> whenReached;
};

// A screen that ends the work held below it in its destructor body.
struct Screen : QWidget {
    explicit Screen(Seen& seen) : seen(seen) {}
    ~Screen() override {
        endHeldWork(*this);
        seen.whole = false;
    }
    Seen& seen;
};

// An object of a screen whose work reaches the screen after a wait that does not end on the token,
// as a decode on a thread pool does.
struct Holder : QObject, HeldWork {
    Holder(Seen& seen, QObject* parent) : QObject(parent), seen(seen) { tasks.start(work()); }
    void endWork() override { tasks.end(); }
    QCoro::Task<> work() {
        co_await QCoro::sleepFor(20ms);
        seen.whenReached.push_back(seen.whole);
    }
    Seen& seen;
    TaskScope tasks;
};

// Left to their own going, the holders would wait inside the screen's QWidget destructor, after its
// own body, and their work would reach a screen half gone.
TEST(HeldWork, AScreenEndsTheWorkHeldAnywhereBelowItWhileItIsWhole) {
    Seen seen;
    auto* screen = new Screen(seen);
    new Holder(seen, screen);
    new Holder(seen, new QWidget(new QWidget(screen)));
    delete screen;
    EXPECT_EQ(seen.whenReached, (std::vector<bool>{true, true}));
}

} // namespace
} // namespace orvi
