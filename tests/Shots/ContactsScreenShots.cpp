// The contacts screen in a 390 × 844 window over a scripted contacts service, in each of its row
// kinds and states, saved into the build folder (screenshots/) for a person to look at.
#include "Orvi/Contacts/ContactsScreen.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Contacts/ContactsPeople.h"
#include "tests/Orvi/Conversations/ScriptedContacts.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using namespace contactsPeople;

void shoot(QWidget& shown, const QString& name) {
    QTest::qWait(400);
    const QImage shot = shown.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + "/contacts-" + name + ".png"));
}

// The screen over `contacts`, shown and loaded; `act` then does what the picture shows.
void picture(const QString& name, const std::shared_ptr<ScriptedContacts>& contacts,
             const std::function<void(ContactsScreen&)>& act = {}) {
    ContactsScreen screen(std::make_unique<ContactsModel>(contacts), {[](const Route&) {}, [] {}, [] {}});
    screen.resize(390, 844);
    screen.show();
    QTest::qWait(50);
    if (act) {
        act(screen);
        QTest::qWait(50);
    }
    shoot(screen, name);
    // The picture is taken: an action it held ends before the screen, whose going waits for it.
    contacts->hold = false;
}

void click(ContactsScreen& screen, const QString& identifier) {
    auto* button = screen.findChild<QAbstractButton*>(identifier);
    ASSERT_NE(button, nullptr) << identifier.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

std::shared_ptr<ScriptedContacts> everyone() {
    auto contacts = std::make_shared<ScriptedContacts>();
    contacts->server = std::vector<Relationship>{person(zoe, "Zoe Quinn", RelationshipType::partner),
                                                 person(ada, "Ada Lovelace"), person(bea, "bea")};
    contacts->friends =
        PendingLists{{pending(kai, "Kai")}, {pending(kai, "", PendingRequest::Direction::outgoing)}};
    contacts->partners = PendingLists{{pending(ada, "Ada Lovelace")}, {}};
    return contacts;
}

TEST(ContactsScreenShots, EveryRowKindAndState) {
    auto loading = std::make_shared<ScriptedContacts>();
    loading->server = noteFailed(DomainError::offline());
    loading->friends = PendingLists{{}, {pending(kai, "Kai", PendingRequest::Direction::outgoing)}};
    loading->partners = PendingLists{{}, {pending(bea, "Bea", PendingRequest::Direction::outgoing)}};
    picture("placeholders-error-sent", loading);

    auto empty = std::make_shared<ScriptedContacts>();
    picture("empty", empty);

    picture("people-requests-proposal", everyone());

    auto busy = everyone();
    picture("busy", busy, [&](ContactsScreen& screen) {
        busy->hold = true;
        click(screen, QString::fromStdString("contacts.accept.q-" + kai));
    });

    picture("now-friends", everyone(), [](ContactsScreen& screen) {
        click(screen, QString::fromStdString("contacts.accept.q-" + kai));
    });
    picture("ask-delete", everyone(), [](ContactsScreen& screen) {
        screen.model().setAsking(ContactsModel::Asking{bea, ContactsModel::Question::remove});
    });
    auto single = std::make_shared<ScriptedContacts>();
    single->server = std::vector<Relationship>{person(ada, "Ada Lovelace"), person(bea, "Bea")};
    picture("ask-propose", single, [](ContactsScreen& screen) {
        screen.model().setAsking(ContactsModel::Asking{ada, ContactsModel::Question::propose});
    });
    picture("swiped", single, [](ContactsScreen& screen) {
        auto* card = screen.findChild<QWidget*>(QString::fromStdString("contacts.person." + bea));
        ASSERT_NE(card, nullptr);
        const QPoint start = card->rect().center();
        QTest::mousePress(card, Qt::LeftButton, {}, start);
        for (int x = 0; x <= 120; x += 20) {
            QTest::mouseMove(card, start - QPoint(x, 0));
        }
        QTest::mouseRelease(card, Qt::LeftButton, {}, start - QPoint(120, 0));
    });
    auto partnered = everyone();
    partnered->partnered =
        std::optional<MadeConnection>{MadeConnection{EntityID<UserKind>(ada), "Ada Lovelace"}};
    picture("celebration", partnered, [](ContactsScreen& screen) {
        click(screen, QString::fromStdString("contacts.be-partners." + ada));
    });
}

} // namespace
} // namespace orvi
