#include "OrviPlatform/App/ScenePhase.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace orvi {
namespace {

// The phases reported so far, waiting briefly for a change to arrive.
struct Phases {
    QWidget window;
    ScenePhaseWatch watch{&window};
    std::vector<ScenePhase> seen;

    Phases() {
        QObject::connect(&watch, &ScenePhaseWatch::phaseChanged, &watch,
                         [this](ScenePhase phase) { seen.push_back(phase); });
        window.resize(200, 300);
    }
    bool arrives(ScenePhase phase) {
        return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == phase; }, 2000);
    }
};

TEST(ScenePhaseWatch, ReportsTheFirstPhaseOnceAtFirstShowAndThenEveryChange) {
    Phases phases;
    QTest::qWait(10);
    EXPECT_TRUE(phases.seen.empty()); // nothing before the window is shown
    EXPECT_EQ(phases.watch.phase(), std::nullopt);

    phases.window.show();
    phases.window.activateWindow();
    ASSERT_TRUE(phases.arrives(ScenePhase::active));
    EXPECT_LE(phases.seen.size(), 2u); // inactive may come first, until focus arrives

    phases.window.showMinimized();
    ASSERT_TRUE(phases.arrives(ScenePhase::background));

    phases.window.showNormal();
    phases.window.activateWindow();
    ASSERT_TRUE(phases.arrives(ScenePhase::active));

    phases.window.hide();
    ASSERT_TRUE(phases.arrives(ScenePhase::background));
    for (std::size_t index = 1; index < phases.seen.size(); ++index) {
        EXPECT_NE(phases.seen[index], phases.seen[index - 1]) << "a repeated phase at " << index;
    }
}

TEST(ScenePhaseWatch, ClosingTheWindowSendsTheAppToTheBackground) {
    Phases phases;
    phases.window.show();
    phases.window.activateWindow();
    ASSERT_TRUE(phases.arrives(ScenePhase::active));
    phases.window.close();
    ASSERT_TRUE(phases.arrives(ScenePhase::background));
}

} // namespace
} // namespace orvi
