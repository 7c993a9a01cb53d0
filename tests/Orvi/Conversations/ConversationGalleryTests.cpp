#include "Orvi/Conversations/ConversationMenuPanel.h"
#include "Orvi/Conversations/ConversationScreen.h"
#include "Orvi/Conversations/DraftCard.h"
#include "Orvi/Conversations/LiveNoteCard.h"
#include "Orvi/Conversations/NoteCardView.h"
#include "Orvi/Conversations/PostingNoteCard.h"
#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "TestFolders.h"
#include "tests/Orvi/Conversations/ConversationTesting.h"
#include "tests/Orvi/Conversations/ScriptedMenu.h"

#include <QAbstractButton>
#include <QDir>
#include <QPainter>

#include <algorithm>

// The conversation screen's states and every kind of card as PNG files in the build folder
// (gallery/), for people to look at; each must come out with something drawn on it.
namespace orvi::testing {
namespace {

QDir galleryFolder() {
    QDir folder(QString(ORVI_TEST_OUTPUT_DIR) + "/gallery");
    folder.mkpath(".");
    return folder;
}

void save(QWidget& widget, const QString& name) {
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    ASSERT_TRUE(image.save(galleryFolder().filePath(name + ".png"))) << name.toStdString();
    const QColor corner = image.pixelColor(0, 0);
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; y += 3) {
        for (int x = 0; x < image.width() && !drawn; x += 3) {
            drawn = image.pixelColor(x, y) != corner;
        }
    }
    EXPECT_TRUE(drawn) << name.toStdString();
}

class ConversationGallery : public ConversationTest {
  protected:
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }
    ConversationGallery() {
        UIEnvironment::shared().setReduceMotion(true); // every state at rest
        AnimationClock::install(&timers);
    }
    ~ConversationGallery() override {
        AnimationClock::install(nullptr);
        UIEnvironment::shared().reset();
    }
    std::unique_ptr<ConversationScreen> screenOf(std::unique_ptr<ConversationModel> model,
                                                 std::unique_ptr<ScriptedMenu> menu = nullptr,
                                                 ConversationScreen::MenuPanel menuPanel = {}) {
        auto screen = std::make_unique<ConversationScreen>(
            std::move(model), ConversationScreen::Actions{[](const Route&) {}, [] {}}, std::move(menu),
            std::move(menuPanel));
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->resize(390, 844);
        screen->show();
        return screen;
    }
    // A picture of a note as its composite: paper with a few strokes, in the test's folder.
    std::filesystem::path picture(const QString& name, QColor paper, bool transparent = false) {
        QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(transparent ? Qt::transparent : paper);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x1B, 0x1B, 0x1F), 14, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRect(60, 90, 180, 180), 200 * 16, 140 * 16);
        painter.setPen(QPen(QColor(0xA6, 0xD9, 0x6A), 22, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(70, 320, 230, 300);
        painter.end();
        const std::filesystem::path file = root() / (name.toStdString() + ".png");
        EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
        return file;
    }

    ManualAnimationClock timers;
};

TEST_F(ConversationGallery, TheScreenLoadingEmptyFailedFullChoosingAndWithErrors) {
    {
        auto screen = screenOf(newModel());
        save(*screen, "conversation-loading");
        // Empty from the cache at once, then its own read of the server, whose answer must be in
        // before the failing one: a success coming later would clear the failure.
        ASSERT_TRUE(eventually([&] {
            return screen->model().showsEmptyNotes() &&
                   reads->lastRead(EntityID<ConversationKind>(conversationId)).has_value();
        }));
        save(*screen, "conversation-empty");
        server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"STATUS",)"
                        R"("status":503,"count":10})");
        await(screen->model().refreshNotes(true));
        ASSERT_TRUE(screen->model().loadFailed());
        save(*screen, "conversation-load-failed");
        clearFaults();
    }
    const Note first = drawnNote(2);
    const Note second = drawnNote();
    drawnNote();
    auto scripted = std::make_unique<ScriptedMenu>();
    ScriptedMenu* menu = scripted.get();
    menu->relation = Relationship{.type = RelationshipType::partner};
    auto screen = screenOf(newModel(), std::move(scripted));
    ConversationModel* model = &screen->model();
    ASSERT_TRUE(eventually([&] { return model->cards().size() == 3 && model->pictures().size() == 3; }));
    ASSERT_TRUE(eventually([&] {
        const auto views = screen->findChildren<NoteCardView*>();
        return views.size() == 3 && std::ranges::all_of(views, [](NoteCardView* view) {
                   return view->currentImage().has_value();
               });
    })) << "the cards decode their pictures";
    save(*screen, "conversation-full");
    model->toggleChoice(first.noteId);
    model->toggleChoice(second.noteId);
    QCoreApplication::processEvents();
    save(*screen, "conversation-choosing");
    model->clearSelection();
    model->toggleChoice(second.noteId);
    server.addFault(R"({"method":"DELETE","path":"/api/v1/notes/**","action":"DROP","count":10})");
    await(model->deleteChosen());
    ASSERT_EQ(model->deleteFailures(), 1);
    menu->failure = "conversation_menu_error_offline";
    menu->sent = true;
    menu->name = "Bob";
    menu->notify();
    const auto laidOut = [&](const char* identifier) {
        const auto banners = screen->findChildren<QWidget*>(identifier);
        return std::ranges::any_of(
            banners, [](QWidget* banner) { return banner->isVisible() && banner->height() > 0; });
    };
    ASSERT_TRUE(eventually([&] {
        return laidOut("conversation.delete-error") && laidOut("conversation.error") &&
               laidOut("conversation.proposal-sent");
    })) << "the banners are laid out";
    save(*screen, "conversation-errors");
}

TEST_F(ConversationGallery, EveryKindOfCard) {
    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(390, 1500);
    page.setAutoFillBackground(true);
    page.setPalette(QPalette(QColor(13, 16, 14)));
    const auto note = [&](const char* id, int64_t sequence) {
        NoteCard card;
        card.note.noteId = id;
        card.note.currentSequence = sequence;
        card.note.currentRevisionId = "r";
        card.picture = picture(id, QColor(0xF4, 0xEF, 0xE3));
        return card;
    };
    std::vector<std::pair<NoteCardView::Inputs, QString>> cards;
    NoteCard settled = note("settled", 2);
    cards.push_back({{.card = settled, .commentCount = 3}, "settled"});
    NoteCard failed = note("failed", 1);
    failed.failed = true;
    cards.push_back({{.card = failed, .column = GridColumn::right}, "failed"});
    NoteCard posting = note("posting", 1);
    posting.posting = true;
    cards.push_back({{.card = posting, .commentCount = 120}, "posting"});
    NoteCard drawn = note("drawn", 1);
    drawn.inProgress = InProgress{picture("drawn-here", QColor(0xDD, 0xEE, 0xFF))};
    cards.push_back({{.card = drawn, .column = GridColumn::right}, "drawn here"});
    NoteCard together = note("together", 4);
    together.contributors = {"Ana Lopez", "Bo", "Cy", "Di"};
    cards.push_back({{.card = together, .selecting = true, .selected = true}, "chosen"});
    NoteCard sticker = note("sticker", 1);
    sticker.picture = picture("sticker", Qt::transparent, true);
    cards.push_back(
        {{.card = sticker, .column = GridColumn::right, .selecting = true, .deleting = true}, "deleting"});
    std::vector<NoteCardView*> views;
    for (size_t i = 0; i < cards.size(); ++i) {
        const QRect rest(16 + int(i % 2) * 185, 8 + int(i / 2) * 243, 173, 231);
        auto* view = new NoteCardView(cards[i].first, {}, &page);
        view->setGeometry(rest);
        views.push_back(view);
    }
    ASSERT_TRUE(eventually([&] {
        return std::ranges::all_of(views,
                                   [](NoteCardView* view) { return view->currentImage().has_value(); });
    }));
    int y = 8 + 3 * 243;
    auto* live = new LiveNoteCard(
        "Bo Ek", true, [] {}, &page);
    live->setGeometry(16, y, 358, live->sizeHint().height());
    y += live->height() + 12;
    for (const auto& [posting, failure] : std::vector<std::pair<bool, std::optional<NewNoteFailure>>>{
             {false, std::nullopt}, {true, std::nullopt}, {false, NewNoteFailure::queue}}) {
        auto* draft = new DraftCard(
            InProgress{picture("draft", QColor(0xFF, 0xF4, 0xD6))}, posting, failure, [] {}, &page);
        draft->setGeometry(16, y, 358, draft->sizeHint().height());
        y += draft->height() + 12;
    }
    auto* sending = new PostingNoteCard(picture("sending", QColor(0xF4, 0xEF, 0xE3)), &page);
    sending->setGeometry(16, y, 173, 231);
    auto* blank = new PostingNoteCard(std::nullopt, &page);
    blank->setGeometry(201, y, 173, 231);
    page.show();
    save(page, "conversation-cards");

    // One card half-way to the other column, over its neighbour.
    QWidget swiped;
    swiped.setAttribute(Qt::WA_DontShowOnScreen);
    swiped.resize(390, 260);
    swiped.setAutoFillBackground(true);
    swiped.setPalette(QPalette(QColor(13, 16, 14)));
    auto* neighbour =
        new NoteCardView({.card = note("neighbour", 1), .column = GridColumn::right}, {}, &swiped);
    neighbour->setGeometry(201, 8, 173, 231);
    const QRect rest(16, 8, 173, 231);
    NoteCardView* card = nullptr;
    card = new NoteCardView({.card = settled},
                            {.raise =
                                 [&card, rest](QMarginsF overhang) {
                                     card->setGeometry(QRectF(rest).marginsAdded(overhang).toAlignedRect());
                                     card->raise();
                                 }},
                            &swiped);
    card->setGeometry(rest);
    swiped.show();
    ASSERT_TRUE(eventually([&] { return card->currentImage() && neighbour->currentImage(); }));
    card->swipeChanged(90);
    save(swiped, "conversation-card-swiped");
}

TEST_F(ConversationGallery, TheSixMenusMutedAndNot) {
    auto scripted = std::make_unique<ScriptedMenu>();
    ScriptedMenu* menu = scripted.get();
    menu->name = "Bob";
    auto screen = screenOf(newModel(), std::move(scripted), ConversationMenuPanel::forScreen);
    ASSERT_TRUE(eventually([&] { return screen->model().showsEmptyNotes(); }));
    const auto shownPanel = [&]() -> ConversationMenuPanel* {
        for (auto* panel : screen->findChildren<ConversationMenuPanel*>()) {
            if (panel->isVisible()) {
                return panel;
            }
        }
        return nullptr;
    };
    using Row = ConversationMenuRow;
    const std::vector<std::pair<QString, std::vector<Row>>> menus{
        {"unknown", {Row::mute}},
        {"group", {Row::mute, Row::viewMembers, Row::leaveGroup}},
        {"friend", {Row::mute, Row::proposePartner, Row::removeFriend}},
        {"proposal-sent", {Row::mute, Row::proposalSent, Row::removeFriend}},
        {"friend-partnered", {Row::mute, Row::removeFriend}},
        {"partner", {Row::mute, Row::removePartner}},
    };
    for (const auto& [name, rows] : menus) {
        for (const bool muted : {false, true}) {
            menu->shownRows = rows;
            menu->isMuted = muted;
            menu->notify();
            if (!screen->menuOpen()) {
                auto* button = screen->findChild<QAbstractButton*>("conversation.menu");
                ASSERT_NE(button, nullptr);
                button->click();
            }
            ASSERT_TRUE(eventually([&] {
                ConversationMenuPanel* panel = shownPanel();
                return panel && !panel->graphicsEffect() &&
                       panel->card()->findChildren<QAbstractButton*>().size() == int(rows.size());
            })) << name.toStdString();
            save(*screen, "conversation-menu-" + name + (muted ? "-muted" : ""));
        }
    }
}

} // namespace
} // namespace orvi::testing
