#include "Orvi/DesignSystem/AgeText.h"
#include "Orvi/Home/HomeTileView.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Media/DecodedImage.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/DesktopWays.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace orvi {
namespace {

constexpr int64_t now = 10'000'000'000;

HomeTile tileOf(Conversation conversation) {
    auto title = displayTitle(conversation, std::string("u-me"));
    return HomeTile{.conversation = std::move(conversation), .title = std::move(title)};
}

Conversation direct() {
    return Conversation{.conversationId = "0f8fad5b-d9cb-469f-a165-70867728950e",
                        .members = {{"u-me", "Me"}, {"u-pat", "Pat"}}};
}

TEST(HomeTileView, ASwipeFollowsTheFingerThenDampsAndStopsAtItsTravel) {
    struct Case {
        double translation;
        double offset;
    };
    for (const auto& [translation, offset] :
         std::vector<Case>{{-63, -63}, {-64, -64}, {-70, -66.1}, {40, 40}, {300, 96}, {-1000, -96}, {0, 0}}) {
        EXPECT_NEAR(HomeTileView::dampedOffset(translation), offset, 1e-9) << translation;
    }
}

TEST(HomeTileView, ThePictureKeyNamesTheFileAndWhatItShows) {
    auto tile = tileOf(direct());
    EXPECT_EQ(HomeTileView::pictureKey(tile), std::nullopt);
    tile.picture = "/p/a.webp";
    EXPECT_EQ(HomeTileView::pictureKey(tile), "/p/a.webp|/p/a.webp");
    tile.latest = LatestNote{"n", "r", 5};
    EXPECT_EQ(HomeTileView::pictureKey(tile), "/p/a.webp|n:r");
    tile.pending = PendingPicture{"w", "/p/a.webp", 7};
    EXPECT_EQ(HomeTileView::pictureKey(tile), "/p/a.webp|pending:w:7");
}

// The shared decode waits for its slot, so the tile's load waits too: the tile's end does not wait
// for it (a wait that did held the screen's end until the scope gave up).
TEST(HomeTileView, ATileWhosePictureStillDecodesEndsItsWorkAtOnce) {
    QTemporaryDir folder;
    const QString file = folder.filePath("tile.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    auto tile = tileOf(direct());
    tile.picture = file.toStdString();
    DecodedDrawingImages::shared().holdDecodes();
    {
        HomeTileView view;
        view.setTile(tile, now, false, false);
        view.endWork();
        // A tile set again after its end loads nothing that could keep it.
        tile.pending = PendingPicture{"w", file.toStdString(), 7};
        view.setTile(tile, now, false, false);
    }
    DecodedDrawingImages::shared().releaseDecodes();
}

TEST(HomeTileView, TheLabelNamesWhatTheTileShows) {
    auto conversation = direct();
    conversation.streak = Streak(Streak::Active{12, now + 86'400'000, true});
    auto tile = tileOf(conversation);
    tile.isPartner = true;
    tile.latest = LatestNote{"n", "r", now - 3 * 3'600'000};
    tile.drawingName = "Pat";
    tile.commentHint = CommentHint{std::nullopt, "hi"};
    HomeTileView view;
    view.setTile(tile, now, true, false, false);
    const QStringList expected{"Pat",
                               localized("home_partner_badge"),
                               localized("home_pinned"),
                               localizedFormat("home_drawing_now", {isolatedName("Pat")}),
                               localizedFormat("streak_days", {"12"}) + ", " + localized("streak_your_turn"),
                               ageText(now - 3 * 3'600'000, now),
                               localized("comments_new_indicator")};
    EXPECT_EQ(view.accessibleName(), expected.join(", "));

    conversation.streak = Streak(Streak::Lapsed{3, now + 1});
    conversation.inaccessible = true;
    view.setTile(tileOf(conversation), now, false, false, false);
    EXPECT_EQ(view.accessibleName(), "Pat, " + localized("home_no_longer_available"))
        << "no streak when inaccessible";
    conversation.inaccessible = false;
    view.setTile(tileOf(conversation), now, false, false, false);
    EXPECT_EQ(view.accessibleName(),
              "Pat, " + localizedFormat("streak_days", {"3"}) + ", " + localized("streak_repair_action"));
}

TEST(HomeTileView, TheLiveMarkKeepsItsWordsWholeWhereTheTileHasRoom) {
    auto conversation = direct();
    conversation.streak = Streak(Streak::Active{12, now + 86'400'000, true});
    auto tile = tileOf(conversation);
    tile.isPartner = true;
    tile.drawingName = "Margaret";
    HomeTileView view;
    view.setTile(tile, now, false, false, false);
    const QString whole = localizedFormat("home_drawing_now", {isolatedName("Margaret")});
    const auto top = view.liveMark(358);
    EXPECT_EQ(top.text, whole) << "a wide tile";
    EXPECT_EQ(top.frame.top(), 10) << "beside the badge";
    EXPECT_LE(top.frame.right(), 358 - 44) << "clear of the heart";
    const auto below = view.liveMark(174);
    EXPECT_EQ(below.text, whole) << "a one-cell tile, on two lines if need be";
    EXPECT_GT(below.frame.top(), 30) << "on a row of its own under the badge";
    EXPECT_LE(below.frame.right(), 174 - 10);
    // Cut inside the name, whose isolation stays closed.
    EXPECT_TRUE(view.liveMark(100).text.endsWith(QStringLiteral(u"\u2026\u2069")))
        << "cut only where nothing else fits";
    tile.drawingName.reset();
    view.setTile(tile, now, false, false, false);
    EXPECT_EQ(view.liveMark(358).text, "");
}

TEST(HomeTileView, AnInaccessibleOrMalformedTileOpensAndStartsNothing) {
    std::vector<Route> opened;
    HomeTileView view;
    view.setActions({.open = [&opened](const Route& route) { opened.push_back(route); }});
    auto conversation = direct();
    conversation.inaccessible = true;
    auto tile = tileOf(conversation);
    tile.latest = LatestNote{"0f8fad5b-d9cb-469f-a165-70867728950f", "r", 1};
    view.setTile(tile, now, false, false, false);
    view.startNewNote();
    view.continueLatest(1, true);
    EXPECT_TRUE(opened.empty());
    view.tap();
    ASSERT_EQ(opened.size(), 1u) << "a tap still opens an inaccessible conversation";

    conversation = direct();
    conversation.conversationId = "0F8FAD5B-D9CB-469F-A165-70867728950E";
    tile = tileOf(conversation);
    tile.latest = LatestNote{"../note", "r", 1};
    view.setTile(tile, now, false, false, false);
    view.tap();
    view.startNewNote();
    view.continueLatest(1, true);
    EXPECT_EQ(opened.size(), 1u);
}

TEST(HomeTileView, ARightClickOpensTheTilesActionsNotTheConversation) {
    std::vector<std::string> ran;
    HomeTileView view;
    view.resize(180, 240);
    view.show();
    view.setActions({.open = [&ran](const Route&) { ran.push_back("open"); }});
    auto tile = tileOf(direct());
    view.setTile(tile, now, false, false, false);
    view.setMenu({{localized("home_pin"), [&ran] { ran.push_back("pin"); }},
                  {"Remove", [&ran] { ran.push_back("remove"); }}});
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(90, 120));
    EXPECT_TRUE(ran.empty()) << "the right button is no finger";

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(90, 120), view.mapToGlobal(QPoint(90, 120)));
    QCoreApplication::sendEvent(&view, &click);
    QMenu* menu = desktop::openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* entry : menu->actions()) {
        entries << entry->text();
    }
    EXPECT_EQ(entries, (QStringList{localized("home_new_note_action"), localized("home_continue_action"),
                                    localized("home_pin"), "Remove"}));
    menu->actions().at(2)->trigger();
    menu->close();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(90, 120));
    EXPECT_EQ(ran, (std::vector<std::string>{"pin", "open"}));
}

TEST(HomeTileView, ALongSubtitleStaysWithinANarrowTile) {
    auto conversation = direct();
    conversation.inaccessible = true;
    HomeTileView view;
    view.setTile(tileOf(conversation), now, false, false, false);
    const QImage drawn = view.look(QSize(140, 200)).toImage();
    // The title row's leading margin holds only the tile's own colours, the same across each line.
    for (int y = drawn.height() - 32; y < drawn.height() - 14; ++y) {
        for (int x = 4; x < 12; ++x) {
            EXPECT_EQ(drawn.pixel(x, y), drawn.pixel(4, y)) << x << ", " << y;
        }
    }
}

TEST(HomeTileView, TransparencyIsFoundWhereverItLies) {
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
        QRect clear; // left transparent; none leaves the picture opaque
        bool transparent;
    };
    const Case cases[] = {
        {"without an alpha channel", {300, 300}, QImage::Format_RGB32, {}, false},
        {"opaque with one", {300, 300}, QImage::Format_ARGB32_Premultiplied, {}, false},
        {"wholly clear", {300, 300}, QImage::Format_ARGB32_Premultiplied, {0, 0, 300, 300}, true},
        // A decode larger than the sample, clear only in its far corner.
        {"clear in a far corner",
         {900, 1200},
         QImage::Format_ARGB32_Premultiplied,
         {880, 1180, 20, 20},
         true},
        {"clear in the near corner", {900, 1200}, QImage::Format_ARGB32, {0, 0, 4, 5}, true},
        {"smaller than the sample", {10, 10}, QImage::Format_ARGB32_Premultiplied, {9, 9, 1, 1}, true},
        {"in another format", {400, 400}, QImage::Format_RGBA8888, {390, 0, 10, 10}, true},
        {"opaque in another format", {400, 400}, QImage::Format_RGBA8888, {}, false},
    };
    for (const Case& each : cases) {
        QImage image(each.size, each.format);
        image.fill(Qt::red);
        if (!each.clear.isEmpty()) {
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(each.clear, Qt::transparent);
        }
        EXPECT_EQ(hasTransparentPixels(image), each.transparent) << each.name;
    }
}

} // namespace
} // namespace orvi
