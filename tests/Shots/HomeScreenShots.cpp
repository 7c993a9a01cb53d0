// The home screen in a 390 × 844 window over a home held in memory: the partner two by two, small
// tiles and a full-page tile over several pages with the dots, every streak plant, a drawing made
// live now, a comment's snippet and dot, a picture waiting to be sent and a conversation no longer
// reachable, page by page; then the streak-repair prompt and the alert that no repairs are left.
// The pictures go into the build folder (screenshots/) for a person to look at.
#include "Orvi/Home/HomeScreen.h"
#include "tests/Orvi/Home/FakeHomeReading.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

constexpr int64_t hour = Streak::hour;

class HomeScreenShots : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    std::shared_ptr<FakeHomeReading> reads = std::make_shared<FakeHomeReading>();
    int64_t now = 1'800'000'000'000;
    std::unique_ptr<HomeScreen> screen;

    // A conversation with one posted drawing: a band of its own colour on pale paper.
    Conversation& add(std::string id, std::string name, std::optional<Streak> streak = std::nullopt) {
        const int index = static_cast<int>(reads->conversations.size());
        Conversation conversation{.conversationId = EntityID<ConversationKind>(id),
                                  .updatedAt = now - index * hour,
                                  .members = {{"me", "Me"}, {EntityID<UserKind>("u-" + id), name}},
                                  .streak = std::move(streak)};
        const std::string revision = "r-" + id;
        reads->notes[id] = {Note{.noteId = EntityID<NoteKind>("n-" + id),
                                 .conversationId = EntityID<ConversationKind>(id),
                                 .creatorUserId = "u-" + id,
                                 .currentRevisionId = revision,
                                 .currentSequence = 1,
                                 .updatedAt = now - index * hour}};
        reads->pictures[revision] = drawing(id, index * 37);
        reads->conversations.push_back(std::move(conversation));
        return reads->conversations.back();
    }
    std::filesystem::path drawing(const std::string& name, int hue) {
        QImage image(600, 800, QImage::Format_RGB32);
        image.fill(QColor(0xFA, 0xF6, 0xEC));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 600, 800);
        shade.setColorAt(0, QColor::fromHsv(hue % 360, 150, 220));
        shade.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 120));
        painter.setPen(QPen(QBrush(shade), 60, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(120, 200, 480, 600);
        painter.drawEllipse(QPointF(300, 300), 120, 120);
        painter.end();
        const QString file = folder.filePath(QString::fromStdString(name) + ".png");
        EXPECT_TRUE(image.save(file));
        return file.toStdString();
    }
    void build() {
        screen = std::make_unique<HomeScreen>(std::make_unique<HomeModel>(reads, [this] { return now; }),
                                              HomeScreen::Navigation{[](const Route&) {}, {}, {}},
                                              [this] { return now; });
        screen->resize(390, 844);
        screen->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return screen->model().loaded() && !screen->model().picturing(); }, 10000));
    }
    void shoot(const QString& name) {
        QTest::qWait(400);
        const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
        QDir().mkpath(out);
        EXPECT_TRUE(screen->grab().save(out + "/home-" + name + ".png"));
    }
};

TEST_F(HomeScreenShots, AFullHomePageByPage) {
    reads->partnerId = "u-partner";
    add("partner", "Robin", Streak(Streak::Active{3, now + 20 * hour, true}));
    add("ann", "Ann", Streak(Streak::Active{12, now + 20 * hour, false}));
    add("ben", "Ben", Streak(Streak::Active{45, now + 20 * hour, true}));
    add("cat", "Cat", Streak(Streak::Active{8, now + 2 * hour, true}));
    add("dan", "Dan", Streak(Streak::Lapsed{20, now + 30 * hour}));
    add("eve", "Eve");
    reads->live["eve"] = {LiveNote{"n-live", "eve", "u-eve", now - 60'000}};
    auto& crew = add("crew", "");
    crew.type = ConversationType::group;
    crew.name = "Crew";
    crew.members.push_back({"u-fay", "Fay"});
    reads->summaries["n-crew"] = {"n-crew", 2, "k2", "u-fay", "Love the colours!", now - 120'000};
    add("gus", "Gus");
    reads->waitingPictures["n-gus"] = drawing("gus-waiting", 200);
    add("old", "Old friend").inaccessible = true;
    add("big", "Hana");
    reads->layout.sizes["big"] = TileSize::twoByThree;
    build();
    for (int page = 0; page < screen->pager()->count(); ++page) {
        screen->pager()->setPage(page, false);
        shoot(QString("full-page-%1").arg(page + 1));
    }
}

TEST_F(HomeScreenShots, TheStreakRepairPromptAndTheUsedUpAlert) {
    const auto lapsed = add("dan", "Dan", Streak(Streak::Lapsed{20, now + 30 * hour}));
    build();
    QCoro::waitFor(screen->model().openStreakRepair(lapsed));
    shoot("streak-prompt");
    screen->model().setStreakRepair(std::nullopt);
    reads->repairs = 0;
    QCoro::waitFor(screen->model().openStreakRepair(lapsed));
    shoot("streak-used-up");
}

} // namespace
} // namespace orvi::testing
