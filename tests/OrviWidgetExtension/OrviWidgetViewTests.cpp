#include "OrviPlatform/Widgets/WidgetTile.h"
#include "tests/OrviWidgetExtension/WidgetModuleTesting.h"

#include <QColor>

namespace orvi::testing {
namespace {

using Entry = WidgetProjection::Conversation;
using Problem = Entry::Problem;

constexpr int64_t now = 5'000'000'000;
const QColor ground = QColor::fromRgbF(0.06f, 0.07f, 0.06f, 1);

class OrviWidgetViewTest : public WidgetModuleTest {
  protected:
    std::shared_ptr<const widgets::Entry> entryFor(Entry shown) {
        write({"account", {std::move(shown)}, "key"});
        return widget().provider->snapshot(chosen(widgetConversation), now);
    }
    Entry pictured(const std::string& picture, std::optional<Streak> streak = std::nullopt) {
        return Entry{.id = widgetConversation,
                     .title = "Ann",
                     .shown = ShownNote{"note", false},
                     .picture = picture,
                     .updatedAt = 5,
                     .streak = std::move(streak)};
    }
    static QRgb at(const QImage& image, qreal x, qreal y) {
        const qreal ratio = image.devicePixelRatio();
        return image.pixel(int(x * ratio), int(y * ratio));
    }
};

TEST_F(OrviWidgetViewTest, EveryFamilyAndDisplayHasItsGroundAndContent) {
    picture("opaque", 200, 100, 0xFF3366CC);
    std::ofstream(pictures() / "broken") << "not a picture";
    struct Case {
        const char* name;
        Entry shown;
        bool transparentGround;
        bool card;
    };
    const std::vector<Case> cases{
        {"setting up", Entry{.id = widgetConversation, .title = "Ann"}, false, true},
        {"offline", Entry{.id = widgetConversation, .title = "Ann", .problem = Problem::offline}, false,
         true},
        {"unavailable", Entry{.id = widgetConversation, .title = "Ann", .problem = Problem::unavailable},
         false, true},
        {"gone", Entry{.id = widgetConversation, .title = "Ann", .updatedAt = 5, .problem = Problem::gone},
         false, true},
        {"empty", Entry{.id = widgetConversation, .title = "Ann", .updatedAt = 5}, false, true},
        {"a picture", pictured("opaque"), true, false},
        // The ground stays transparent for a picture display that cannot be shown.
        {"a failing picture", pictured("broken"), true, true},
        {"a missing picture", pictured("missing"), true, true},
    };
    for (const Case& each : cases) {
        for (widgets::Family family : widgets::allFamilies) {
            SCOPED_TRACE(std::string(each.name) + " " + std::string(widgets::familyName(family)));
            const auto entry = entryFor(each.shown);
            EXPECT_EQ(entry->containerBackground(),
                      each.transparentGround ? QColor(Qt::transparent) : ground);
            const QSize points = widgets::familySize(family);
            const QImage content = entry->render(points, 2);
            EXPECT_EQ(content.format(), QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(content.size(), points * 2);
            // Neither a card nor the fitted picture reaches the content's corner.
            EXPECT_EQ(qAlpha(at(content, 1, 1)), 0);
            const QImage tile = WidgetTile::compose(*entry, family, 1);
            EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 0); // the rounded corner
            const QRgb inside = tile.pixel(points.width() / 2, 3);
            if (!each.transparentGround) {
                EXPECT_EQ(QColor(inside).rgb(), ground.rgb());
            }
            EXPECT_EQ(each.card, entry->accessibilityLabels().value(0) !=
                                     module().bundle().text("widget_latest_drawing"));
        }
    }
}

TEST_F(OrviWidgetViewTest, APictureWithTransparentPixelsKeepsSquareCorners) {
    const QSize points = widgets::familySize(widgets::Family::small);
    // Square pictures fill the small family exactly; its corner pixel tells the radius.
    const auto opaque = entryFor(pictured(picture("opaque", 64, 64, 0xFF3366CC)));
    EXPECT_EQ(qAlpha(at(opaque->render(points, 1), 0.5, 0.5)), 0);
    EXPECT_EQ(qAlpha(at(opaque->render(points, 1), 85, 85)), 255);
    const auto holed = entryFor(pictured(picture("holed", 64, 64, 0xFF3366CC, true)));
    EXPECT_EQ(at(holed->render(points, 1), 0.5, 0.5), QColor(0x33, 0x66, 0xCC).rgba());
    EXPECT_EQ(qAlpha(at(holed->render(points, 1), 85, 85)), 0);
}

TEST_F(OrviWidgetViewTest, ThePillShowsTheStageOfTheEntrysDateEightPointsIn) {
    const QSize points = widgets::familySize(widgets::Family::small);
    const std::string name = picture("white", 64, 64, 0xFFFFFFFF);
    const auto pillPixels = [&](const widgets::Entry& entry) {
        const QImage image = entry.render(points, 1);
        return image.copy(QRect(8, 8, 30, 22));
    };
    const auto plain = entryFor(pictured(name));
    EXPECT_EQ(plain->accessibilityLabels().size(), 1);
    const QImage bare = pillPixels(*plain);
    constexpr int64_t day = 24 * Streak::hour;
    struct Stage {
        const char* name;
        Streak streak;
        bool pill;
    };
    const std::vector<Stage> stages{
        {"sprout", Streak(Streak::Active{6, now + 2 * day, true}), true},
        {"leafy", Streak(Streak::Active{7, now + 2 * day, true}), true},
        {"bloom", Streak(Streak::Active{30, now + 2 * day, true}), true},
        {"wilting", Streak(Streak::Active{30, now + Streak::atRisk, true}), true},
        {"lapsed", Streak(Streak::Active{30, now - 1, true}), true},
        {"past repair", Streak(Streak::Lapsed{30, now - 1}), false},
    };
    std::vector<QImage> seen;
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        const auto entry = entryFor(pictured(name, stage.streak));
        const QImage pill = pillPixels(*entry);
        EXPECT_EQ(pill != bare, stage.pill);
        EXPECT_EQ(entry->accessibilityLabels().size(), stage.pill ? 2 : 1);
        if (stage.pill) {
            // The capsule darkens the white picture just inside its leading edge, 8 points in.
            EXPECT_LT(qRed(at(entry->render(points, 1), 10, 19)), 200);
            EXPECT_EQ(qRed(at(entry->render(points, 1), 6, 19)), 255);
            for (const QImage& other : seen) {
                EXPECT_NE(pill, other);
            }
            seen.push_back(pill);
        }
    }
    EXPECT_EQ(entryFor(pictured(name, stages[2].streak))->accessibilityLabels().value(1),
              module().bundle().text("streak_days").replace("%1", "30"));
}

TEST_F(OrviWidgetViewTest, OnlyRegularFilesInsideThePicturesFolderAreRead) {
    const std::filesystem::path outside = std::filesystem::path(dir.path().toStdString()) / "outside.png";
    picture("real", 16, 16, 0xFF3366CC);
    std::filesystem::copy_file(pictures() / "real", outside);
    std::filesystem::create_symlink(outside, pictures() / "link");
    const QString unavailable = module().bundle().text("widget_unavailable");
    EXPECT_EQ(entryFor(pictured("link"))->accessibilityLabels(), QStringList{unavailable});
    EXPECT_NE(entryFor(pictured("real"))->accessibilityLabels(), QStringList{unavailable});

    // A pictures folder that is itself a link leads nowhere either.
    const std::filesystem::path elsewhere = std::filesystem::path(dir.path().toStdString()) / "elsewhere";
    std::filesystem::rename(pictures(), elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, pictures());
    EXPECT_EQ(entryFor(pictured("real"))->accessibilityLabels(), QStringList{unavailable});
}

} // namespace
} // namespace orvi::testing
