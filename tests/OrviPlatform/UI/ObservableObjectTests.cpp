#include "OrviPlatform/UI/ObservableObject.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace orvi {
namespace {

class Counter : public ObservableObject {
  public:
    int value() const { return value_; }
    bool set(int value) { return assign(value_, value); }

  private:
    int value_ = 0;
};

TEST(ObservableObject, NotifiesOnlyWhenAValueReallyChanges) {
    Counter counter;
    QSignalSpy spy(&counter, &ObservableObject::changed);
    EXPECT_FALSE(counter.set(0));
    EXPECT_TRUE(counter.set(3));
    EXPECT_FALSE(counter.set(3));
    EXPECT_TRUE(counter.set(4));
    EXPECT_EQ(spy.count(), 2);
}

TEST(ObservableObject, AFollowerRunsAtOnceAndOnEachChangeWhileTheViewLives) {
    Counter counter;
    std::vector<int> seen;
    {
        QObject view;
        follow(&counter, &view, [&] { seen.push_back(counter.value()); });
        counter.set(1);
        counter.set(1);
        counter.set(2);
    }
    counter.set(5); // the view is gone
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace orvi
