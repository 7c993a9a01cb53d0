#include "Orvi/App/AppPushWork.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/Services/PushRegistration.h"
#include "Orvi/Services/PushRouter.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <gtest/gtest.h>

#include <QCoroTask>

// The push work and router over the standard run's container, whose backend does not answer.
namespace orvi {
namespace {

const std::string pushedConversation = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";
const std::string pushedNote = "0b1e3c6a-5d2f-4e8a-9c71-2f4d6b8e1a03";

Note cached(const std::string& id) {
    return Note{.noteId = EntityID<NoteKind>(id),
                .conversationId = EntityID<ConversationKind>(pushedConversation),
                .creatorUserId = "u"};
}

void enrolAnyone(SessionStore& session) {
    ASSERT_TRUE(session.mutate([](SessionStore::Change& change) {
        change.enroll(Enrollment{.providerUID = "p", .userID = "u", .deviceID = "d"});
    }));
}

PushEvent deletion() {
    return PushEvent::Note{.change = PushEvent::NoteChange::deleted,
                           .conversationId = EntityID<ConversationKind>(pushedConversation),
                           .noteId = EntityID<NoteKind>(pushedNote)};
}

TEST(AppPushWork, OnlyCanonicalIdentifiersReachTheStoresAndMutesAreReadFromThePreferences) {
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    Storage& storage = **container.storage();
    const std::string unchecked = "../" + pushedNote;
    for (const std::string& id : {pushedNote, unchecked}) {
        ASSERT_TRUE(QCoro::waitFor(storage.storeNote(cached(id), 1)));
    }
    AppPushWork work(container);
    QCoro::waitFor(work.noteChanged(PushEvent::NoteChange::deleted,
                                    EntityID<ConversationKind>(pushedConversation),
                                    EntityID<NoteKind>(unchecked)));
    EXPECT_TRUE(QCoro::waitFor(storage.cachedNote(EntityID<NoteKind>(unchecked))).value_or(std::nullopt));
    QCoro::waitFor(work.noteChanged(PushEvent::NoteChange::deleted,
                                    EntityID<ConversationKind>(pushedConversation),
                                    EntityID<NoteKind>(pushedNote)));
    EXPECT_FALSE(QCoro::waitFor(storage.cachedNote(EntityID<NoteKind>(pushedNote))).value_or(std::nullopt));

    EXPECT_FALSE(work.isMuted(EntityID<ConversationKind>(pushedConversation)));
    ASSERT_TRUE(container.preferences().set(PushRegistration::mutedKey,
                                            std::vector<std::string>{pushedConversation}));
    EXPECT_TRUE(work.isMuted(EntityID<ConversationKind>(pushedConversation)));
    ASSERT_TRUE(container.preferences().set(PushRegistration::mutedKey, true));
    EXPECT_FALSE(work.isMuted(EntityID<ConversationKind>(pushedConversation)))
        << "a value of another kind counts as none muted";
}

TEST(AppPushWork, TheContainersRouterHandlesPushesOnlyOnceADeviceIsEnrolled) {
    AppContainer container(LaunchConfiguration::current(), ResourceBundle::main());
    const PushEvent event = PushEvent::GroupChanged{EntityID<ConversationKind>(pushedConversation)};
    PushEvent first = event;
    EXPECT_FALSE(QCoro::waitFor(container.pushRouter().handle(std::move(first), true)));
    enrolAnyone(*container.session());
    PushEvent second = event;
    EXPECT_TRUE(QCoro::waitFor(container.pushRouter().handle(std::move(second), true)));
}

TEST(AppPushWork, AGoingContainerWaitsForThePushWorkUnderWayAndStoppedWorkTouchesNothing) {
    auto container = std::make_unique<AppContainer>(LaunchConfiguration::current(), ResourceBundle::main());
    enrolAnyone(*container->session());
    Storage& storage = **container->storage();
    ASSERT_TRUE(QCoro::waitFor(storage.storeNote(cached(pushedNote), 1)));

    // The work stops at the store's thread, then goes on into the container's note and
    // conversation services, which must still be there.
    PushEvent event = deletion();
    QCoro::Task<bool> handled = container->pushRouter().handle(std::move(event), true);
    ASSERT_FALSE(handled.isReady());
    container.reset();
    ASSERT_TRUE(handled.isReady());
    EXPECT_TRUE(QCoro::waitFor(std::move(handled)));

    AppContainer kept(LaunchConfiguration::current(), ResourceBundle::main());
    ASSERT_TRUE(QCoro::waitFor((*kept.storage())->storeNote(cached(pushedNote), 1)));
    AppPushWork stopped(kept);
    stopped.end();
    QCoro::waitFor(stopped.noteChanged(PushEvent::NoteChange::deleted,
                                       EntityID<ConversationKind>(pushedConversation),
                                       EntityID<NoteKind>(pushedNote)));
    EXPECT_TRUE(
        QCoro::waitFor((*kept.storage())->cachedNote(EntityID<NoteKind>(pushedNote))).value_or(std::nullopt));
}

} // namespace
} // namespace orvi
