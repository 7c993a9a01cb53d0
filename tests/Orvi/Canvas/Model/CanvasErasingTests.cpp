#include "tests/Orvi/Canvas/Model/CanvasTesting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include "OrviCore/Drawing/Brushes.h"

#include <QCoreApplication>

#include <coroutine>

using namespace orvi;
using namespace orvi::testing;
using orvi::fixtures::at;

namespace {

using Event = CanvasInputEvent;

// Sleeps that end only when the test says the period has passed, or once the canvas ends its work.
class ManualSleeper {
  public:
    ManualSleeper() = default;
    ManualSleeper(const ManualSleeper&) = delete;
    ManualSleeper& operator=(const ManualSleeper&) = delete;
    CanvasServices::Sleep sleep() {
        return [this](std::chrono::milliseconds duration, CancellationToken token) -> QCoro::Task<> {
            periods.push_back(duration);
            // Queued, as a timer's sleep ends: never inside the canceller's own call.
            const auto woken = token.onCancel([this] {
                QMetaObject::invokeMethod(
                    qApp, [this] { pass(); }, Qt::QueuedConnection);
            });
            co_await Wait{this};
        };
    }
    // Wakes every sleeper once.
    void pass() {
        for (auto waiting : std::exchange(sleeping, {})) {
            waiting.resume();
        }
    }

    std::vector<std::chrono::milliseconds> periods;

  private:
    struct Wait {
        ManualSleeper* sleeper;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { sleeper->sleeping.push_back(waiting); }
        void await_resume() const {}
    };
    std::vector<std::coroutine_handle<>> sleeping;
};

class CanvasErasingTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        CanvasModel::Services services{drafts, nullptr, nullptr, {}, sleeper.sleep()};
        model = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                              std::nullopt, services);
        QCoro::waitFor(model->opening().open());
        // Three strokes stacked across the middle, the last on top.
        for (float y : {0.5F, 0.501F, 0.502F}) {
            model->handleInput(
                {Event::begin(at(0.2F, y)), Event::extend({at(0.5F, y), at(0.8F, y)}), Event::end()});
        }
        ASSERT_EQ(model->document().draft().pending().size(), 3U);
        stackIDs = {model->document().draft().pending()[0].id(), model->document().draft().pending()[1].id(),
                    model->document().draft().pending()[2].id()};
        model->tools().selectTool(DrawingTool::eraser);
    }
    std::vector<std::string> pendingIDs() const {
        std::vector<std::string> ids;
        for (const auto& mark : model->document().draft().pending()) {
            ids.push_back(mark.id());
        }
        return ids;
    }

    ManualSleeper sleeper;
    std::unique_ptr<CanvasModel> model;
    std::vector<std::string> stackIDs;
};

TEST_F(CanvasErasingTest, ASwipeTakesTheTopLayerOnlyAndIsOneUndoStep) {
    model->handleInput({Event::begin(at(0.3F, 0.1F)), Event::extend({at(0.3F, 0.3F), at(0.3F, 0.501F)}),
                        Event::extend({at(0.3F, 0.7F), at(0.3F, 0.9F)}), Event::end()});
    EXPECT_EQ(pendingIDs(), (std::vector<std::string>{stackIDs[0], stackIDs[1]}));
    EXPECT_EQ(model->erasing().uncovered(), (IdSet{stackIDs[0], stackIDs[1]}));
    EXPECT_FALSE(model->erasing().eraseHold());
    model->undo();
    EXPECT_EQ(pendingIDs(), stackIDs);
}

TEST_F(CanvasErasingTest, HoldingStillDigsOneLayerEachPeriod) {
    model->handleInput({Event::begin(at(0.5F, 0.501F))});
    EXPECT_EQ(pendingIDs().size(), 2U);
    sleeper.pass();
    EXPECT_EQ(pendingIDs().size(), 1U);
    model->handleInput({Event::extend({at(0.505F, 0.501F)})}); // a wobble inside the slop
    sleeper.pass();
    EXPECT_TRUE(pendingIDs().empty());
    sleeper.pass(); // nothing is left under the finger
    EXPECT_EQ(sleeper.periods.front(), std::chrono::milliseconds(300));
    model->handleInput({Event::end()});
    model->undo();
    EXPECT_EQ(pendingIDs(), stackIDs);
}

TEST_F(CanvasErasingTest, MovingAwayRestartsTheWaitAndLiftingStopsIt) {
    model->handleInput({Event::begin(at(0.5F, 0.1F))});
    model->handleInput({Event::extend({at(0.5F, 0.2F)})}); // beyond the slop: a new wait
    EXPECT_EQ(model->erasing().holdAnchor(), at(0.5F, 0.2F));
    model->handleInput({Event::extend({at(0.5F, 0.501F)})});
    EXPECT_EQ(pendingIDs().size(), 2U);
    // The tool changes while the finger rests; lifting it still ends the hold.
    model->tools().selectTool(DrawingTool::pen);
    model->handleInput({Event::end()});
    EXPECT_FALSE(model->erasing().eraseHold());
    EXPECT_FALSE(model->document().draft().erasing());
    sleeper.pass();
    EXPECT_EQ(pendingIDs().size(), 2U);
    settle(*model);
    EXPECT_EQ(savedDraft("scratch")->pending(), model->document().draft().pending());
}

TEST_F(CanvasErasingTest, SentMarksStayAndAnEmptyGestureAddsNoUndoStep) {
    const auto& drawn = model->document().draft();
    model->document().replaceDraft(
        DrawingDraft(drawn.background, drawn.pending(), {}, {}, std::nullopt, std::nullopt, {}, {}));
    settle(*model);
    auto saves = drafts->saves;
    model->handleInput({Event::begin(at(0.5F, 0.5F)), Event::end()});
    EXPECT_EQ(model->document().draft().committed.size(), 3U);
    EXPECT_FALSE(model->document().draft().canUndo());
    settle(*model);
    EXPECT_EQ(drafts->saves, saves + 1);
}

} // namespace
