#include "Orvi/Conversations/CardArrivals.h"
#include "Orvi/Conversations/ConversationCardActions.h"
#include "Orvi/Conversations/NoteCardLook.h"
#include "Orvi/Conversations/NoteCardSwipe.h"
#include "Orvi/Conversations/RowConfirmationTexts.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <vector>

namespace orvi {
namespace {

constexpr char noteId[] = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr char revisionId[] = "2b1e3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";

NoteCard card() {
    NoteCard card;
    card.note.noteId = EntityID<NoteKind>(noteId);
    card.note.currentRevisionId = "r7";
    card.note.currentSequence = 3;
    card.note.updatedAt = 900;
    card.picture = "/previews/note-composite";
    return card;
}

std::vector<EarlierPicture> earlier(int count) {
    std::vector<EarlierPicture> pictures;
    for (int i = 1; i <= count; ++i) {
        pictures.push_back(
            {EntityID<RevisionKind>("e" + std::to_string(i)), "/previews/e" + std::to_string(i)});
    }
    return pictures;
}

TEST(NoteCardSwipe, FollowsTheFingerWithARubberBandAgainstTheWayItOpens) {
    struct Case {
        GridColumn column;
        double translation;
        double offset;
        double progress;
    };
    for (const Case& c : std::vector<Case>{{GridColumn::left, 50, 50, 50.0 / 172},
                                           {GridColumn::left, 300, 172, 1},
                                           {GridColumn::left, -20, -6, 0},
                                           {GridColumn::left, -50, -8, 0},
                                           {GridColumn::right, -50, -50, 50.0 / 172},
                                           {GridColumn::right, 50, 8, 0}}) {
        NoteCardSwipe swipe{.column = c.column, .width = 160};
        swipe.follow(c.translation);
        EXPECT_DOUBLE_EQ(swipe.offset, c.offset) << c.translation;
        EXPECT_NEAR(swipe.progress(), c.progress, 1e-12) << c.translation;
    }
    EXPECT_NEAR(50.0 / 172, 0.2907, 1e-4);
}

TEST(NoteCardSwipe, CrossingTheThresholdOutwardTicksEachTime) {
    NoteCardSwipe swipe{.column = GridColumn::left, .width = 160};
    std::vector<bool> ticks;
    for (double t : {68.0, 70.0, 71.0, 60.0, 70.0}) {
        ticks.push_back(swipe.follow(t));
    }
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_TRUE(swipe.passed);
}

TEST(NoteCardSwipe, LettingGoOpensPastFortyPercentOrOnAFlingTheRightWay) {
    struct Case {
        double progress;
        double velocity;
        int64_t sequence;
        bool opens;
    };
    for (const Case& c : std::vector<Case>{{0.39, 1199, 1, false},
                                           {0.39, 1200, 1, true},
                                           {0.39, -5000, 1, false},
                                           {0.45, -5000, 1, true},
                                           {0.45, 0, 1, true},
                                           {0.45, 0, 0, false},
                                           {0, 5000, 1, false}}) {
        NoteCardSwipe swipe{.column = GridColumn::left, .width = 160};
        swipe.offset = c.progress * swipe.travel();
        EXPECT_EQ(swipe.opens(c.velocity, c.sequence), c.opens) << c.progress << " " << c.velocity;
    }
    NoteCardSwipe right{.column = GridColumn::right, .width = 160};
    EXPECT_EQ(right.openedOffset(), -172);
}

TEST(NoteCardSwipe, TheScrubReachesTheOldestPictureAtTheEndOfItsRange) {
    struct Case {
        double progress;
        size_t earlier;
        int64_t position;
    };
    for (const Case& c : std::vector<Case>{{0.4, 11, 5},
                                           {0.45, 11, 6},
                                           {0.89, 11, 11},
                                           {0.9, 11, 11},
                                           {0.08, 1, 0},
                                           {0.09, 1, 1},
                                           {0.2, 3, 2},
                                           {0.5, 0, 0}}) {
        EXPECT_EQ(NoteCardSwipe::position(c.progress, c.earlier), c.position)
            << c.progress << " " << c.earlier;
    }
    const std::vector<EarlierPicture> three = earlier(3);
    EXPECT_EQ(NoteCardSwipe::revisionAt(0.5, three, "current"), "e3");
    EXPECT_EQ(NoteCardSwipe::revisionAt(0.02, three, "current"), "current");
    EXPECT_EQ(NoteCardSwipe::revisionAt(0.5, {}, std::nullopt), std::nullopt);
    const QSizeF size = NoteCardSwipe::decodeSize(160);
    EXPECT_DOUBLE_EQ(size.width(), 320);
    EXPECT_NEAR(size.height(), 426.67, 0.01);
    EXPECT_NEAR(HistorySwipe::revealAlpha(0.115), 0.5, 1e-9);
}

TEST(NoteCardLook, TheBadgeAndTheOutlineTellTheStateInTheirOwnOrders) {
    NoteCard failedDrawnHere = card();
    failedDrawnHere.failed = true;
    failedDrawnHere.inProgress = InProgress{};
    EXPECT_EQ(noteCardLook::badge(failedDrawnHere), noteCardLook::Badge::failed);
    EXPECT_EQ(noteCardLook::outline(failedDrawnHere, false, false),
              (noteCardLook::Outline{QColor(166, 217, 106), 2}));
    EXPECT_EQ(noteCardLook::accessibilityState(failedDrawnHere), "failed");

    NoteCard settled = card();
    EXPECT_EQ(noteCardLook::outline(settled, false, false), std::nullopt);
    EXPECT_EQ(noteCardLook::outline(settled, true, true), (noteCardLook::Outline{QColor(229, 100, 90), 3}));
    EXPECT_EQ(noteCardLook::outline(settled, true, false), (noteCardLook::Outline{QColor(166, 217, 106), 3}));
    settled.contributors = {"Ana"};
    EXPECT_EQ(noteCardLook::badge(settled), noteCardLook::Badge::none);
    settled.contributors = {"Ana", "Bo"};
    EXPECT_EQ(noteCardLook::badge(settled), noteCardLook::Badge::contributors);
    settled.inProgress = InProgress{};
    EXPECT_EQ(noteCardLook::badge(settled), noteCardLook::Badge::inProgress);
    EXPECT_EQ(noteCardLook::accessibilityState(card()), "");
}

// Two people of the same initials side by side: each disc stands whole, and its initials fit inside
// its ring at every text size.
TEST(NoteCardLook, EachContributorsInitialsStandWholeInTheirDisc) {
    NoteCard together = card();
    together.contributors = {"Google Tester", "Gina Tran", "Wanda Wu", "Di"};
    const QRectF row(8, 100, 160, 44);
    const std::vector<QRectF> discs = noteCardLook::contributorDiscs(together, row);
    ASSERT_EQ(discs.size(), 3U) << "the first three";
    EXPECT_EQ(discs.front().left(), row.left());
    for (size_t i = 0; i + 1 < discs.size(); ++i) {
        EXPECT_LT(discs[i].right(), discs[i + 1].left()) << "disc " << i << " is not covered by the next";
    }
    for (const ContentSizeCategory size :
         {ContentSizeCategory::large, ContentSizeCategory::extraExtraExtraLarge}) {
        const QFont font = applied(OrviTextStyle::labelSmall, size).font;
        for (const char* letters : {"GT", "WW", "M"}) {
            const QFont fitted = noteCardLook::initialsFont(font, letters);
            EXPECT_LE(QFontMetricsF(fitted).horizontalAdvance(letters), noteCardLook::contributorDiscSide - 3)
                << letters << " at size " << int(size);
        }
    }
    together.contributors = {"Ana"};
    EXPECT_TRUE(noteCardLook::contributorDiscs(together, row).empty()) << "one person has no badges";
}

TEST(NoteCardLook, ThePictureIsDecodedAgainOnlyWhenItCanHaveChanged) {
    NoteCard settled = card();
    EXPECT_EQ(noteCardLook::decodeKey(settled), "/previews/note-composite|r7|900");
    settled.note.currentRevisionId.reset();
    EXPECT_EQ(noteCardLook::decodeKey(settled), "/previews/note-composite|none|900");
    NoteCard posting = card();
    posting.posting = true;
    posting.imageGeneration = 4;
    EXPECT_EQ(noteCardLook::decodeKey(posting), "/previews/note-composite|mutable:4");
    EXPECT_EQ(noteCardLook::pictureVersion(posting), std::nullopt);
    NoteCard drawn = card();
    drawn.inProgress = InProgress{"/previews/draft-x-composite.png"};
    EXPECT_EQ(noteCardLook::decodeKey(drawn), "/previews/draft-x-composite.png|mutable:0");
    NoteCard bare = card();
    bare.picture.reset();
    EXPECT_EQ(noteCardLook::decodeKey(bare), std::nullopt);
}

TEST(NoteCardLook, CommentCountsAndTheSpokenDescription) {
    for (const auto& [count, text] :
         std::vector<std::pair<int64_t, QString>>{{1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}}) {
        EXPECT_EQ(noteCardLook::commentCountText(count), text);
    }
    NoteCard several = card();
    several.contributors = {"Ana", "Bo", "Cy", "Di", "Ed"};
    several.failed = true;
    const QString spoken = noteCardLook::accessibilityDescription(several, 900);
    QStringList names;
    for (const auto& name : several.contributors) {
        names << isolatedName(QString::fromStdString(name));
    }
    EXPECT_TRUE(spoken.contains(names.join(", "))) << spoken.toStdString();
}

TEST(ConversationCardActions, ATapDecidesByTheStateInOrder) {
    using namespace conversationCardActions;
    struct Case {
        State state;
        Tap tap;
    };
    for (const Case& c : std::vector<Case>{{{.choosing = true, .deleting = true}, Tap::nothing},
                                           {{.choosing = true, .failed = true}, Tap::toggleChoice},
                                           {{.failed = true}, Tap::retrySending},
                                           {{.inaccessible = true, .failed = true}, Tap::open},
                                           {{}, Tap::open}}) {
        EXPECT_EQ(tap(c.state), c.tap);
    }
    EXPECT_EQ(openRoute(noteId, true), Route(Route::NoteHistory{EntityID<NoteKind>(noteId), std::nullopt}));
    EXPECT_EQ(openRoute(noteId, false), Route(Route::Note{EntityID<NoteKind>(noteId)}));
    for (const std::string bad :
         {"7C9E6679-7425-40DE-944B-E07FC1F90AE7", "{7c9e6679-7425-40de-944b-e07fc1f90ae7}",
          "7c9e6679-7425-40de-944b-e07fc1f90ae", "../x"}) {
        EXPECT_EQ(openRoute(bad, false), std::nullopt) << bad;
        EXPECT_EQ(historyRoute(bad, std::nullopt), std::nullopt) << bad;
        EXPECT_EQ(joinRoute(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(historyRoute(noteId, "r7"),
              Route(Route::NoteHistory{EntityID<NoteKind>(noteId), std::nullopt}));
    EXPECT_EQ(historyRoute(noteId, revisionId),
              Route(Route::NoteHistory{EntityID<NoteKind>(noteId), EntityID<RevisionKind>(revisionId)}));
    EXPECT_EQ(commentsRoute(noteId, {.choosing = true}), std::nullopt);
    EXPECT_EQ(commentsRoute(noteId, {.inaccessible = true}), std::nullopt);
    EXPECT_EQ(commentsRoute(noteId, {}), Route(Route::NoteComments{EntityID<NoteKind>(noteId)}));
}

TEST(ConversationCardActions, TheDraftCardAndTheColumns) {
    using namespace conversationCardActions;
    EXPECT_EQ(draftTap(true, false, true), DraftTap::nothing);
    EXPECT_EQ(draftTap(false, true, false), DraftTap::nothing);
    EXPECT_EQ(draftTap(false, false, false), DraftTap::openCanvas);
    EXPECT_EQ(draftTap(false, false, true), DraftTap::retryPost);
    EXPECT_EQ(column(0, false), GridColumn::left);
    EXPECT_EQ(column(1, false), GridColumn::right);
    EXPECT_EQ(column(0, true), GridColumn::right) << "the posting card takes the first cell";
    EXPECT_EQ(column(1, true), GridColumn::left);
}

TEST(CardArrivals, CardsWithinTheWindowArriveInPairsAndLaterOnesAtOnce) {
    double now = 0.5;
    CardArrivals arrivals([&] { return now; });
    std::vector<double> delays;
    for (int card = 0; card < 6; ++card) {
        delays.push_back(arrivals.nextDelay().value());
    }
    EXPECT_EQ(delays, (std::vector<double>{0, 0, 0.075, 0.075, 0.15, 0.15}));
    now = 0.9;
    EXPECT_DOUBLE_EQ(arrivals.nextDelay().value_or(-1), 0.225)
        << "exactly at the end of the window still staggers";
    now = 1;
    EXPECT_EQ(arrivals.nextDelay(), std::nullopt);
    EXPECT_EQ(arrivals.arrived(), 7);
}

TEST(RowConfirmationTexts, TheRowsThatAskFirstAndTheTitleTheyName) {
    EXPECT_EQ(RowConfirmationTexts::of(ConversationMenuRow::mute, "Bo"), std::nullopt);
    EXPECT_EQ(RowConfirmationTexts::of(ConversationMenuRow::viewMembers, "Bo"), std::nullopt);
    const auto partner = RowConfirmationTexts::of(ConversationMenuRow::removePartner, "Bo");
    const auto friendship = RowConfirmationTexts::of(ConversationMenuRow::removeFriend, "Bo");
    ASSERT_TRUE(partner && friendship);
    EXPECT_EQ(partner->title, friendship->title);
    EXPECT_NE(partner->message, friendship->message);
    EXPECT_EQ(screenTitle("Menu", "Model"), "Menu");
    EXPECT_EQ(screenTitle(std::nullopt, "Model"), "Model");
    EXPECT_FALSE(screenTitle(std::nullopt, std::nullopt).isEmpty());
}

} // namespace
} // namespace orvi
