#include "Orvi/Groups/NewGroupModel.h"
#include "tests/Orvi/Groups/FakeGroupMaker.h"
#include "tests/Orvi/Groups/FakeGroupWork.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

std::string repeated(const std::string& text, int times) {
    std::string joined;
    for (int i = 0; i < times; ++i) {
        joined += text;
    }
    return joined;
}

const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

class NewGroupModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeGroupMaker> work = std::make_shared<FakeGroupMaker>();
    std::shared_ptr<NewGroupModel> model = NewGroupModel::make(work);

    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    // The model on its picture page, with `contacts` known.
    void toPicture(std::vector<Relationship> contacts) {
        work->fresh = std::move(contacts);
        model->setName("  Crew \n");
        run(model->advance());
        run(model->advance());
        ASSERT_EQ(model->stage(), NewGroupModel::Stage::picture);
    }
};

TEST_F(NewGroupModelTest, NamesCountUserPerceivedCharactersOnceTrimmed) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", false},
        {"   \n", false},
        {"  Crew \n", true},
        {repeated(family, 80), true},
        {repeated(family, 81), false},
        {" " + repeated("a", 80) + " ", true},
    };
    for (const auto& c : cases) {
        model->setName(c.name);
        EXPECT_EQ(model->nameIsValid(), c.valid) << c.name;
    }
}

TEST_F(NewGroupModelTest, CandidatesPutPartnersFirstAndSearchNamesOnly) {
    work->fresh = std::vector{friendNamed("b", "bob"), friendNamed("a", "Alice"),
                              friendNamed("z", "zed", RelationshipType::partner), friendNamed("j", "Joanna"),
                              friendNamed("k", "BOB")};
    model->setName("Crew");
    run(model->advance());
    const auto ids = [&] {
        std::vector<std::string> shown;
        for (const auto& each : model->candidates()) {
            shown.push_back(each.peerUserId);
        }
        return shown;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"z", "a", "b", "k", "j"}));
    model->setQuery("   ");
    EXPECT_EQ(ids().size(), 5u);
    model->setQuery(" ann ");
    EXPECT_EQ(ids(), std::vector<std::string>{"j"});
    model->setQuery("z");
    EXPECT_EQ(ids(), std::vector<std::string>{"z"});
    model->setQuery("k"); // ids are not searched
    EXPECT_TRUE(ids().empty());
}

TEST_F(NewGroupModelTest, StepsForwardAndBack) {
    EXPECT_FALSE(model->goBack());
    model->setName("   ");
    run(model->advance());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::name);
    model->setName("Crew");
    run(model->advance());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::members);
    EXPECT_TRUE(model->contactsKnown());
    EXPECT_TRUE(model->goBack());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::name);
    run(model->advance());
    run(model->advance()); // nobody selected is fine
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::picture);

    const auto held = work->hold("createGroup");
    auto creating = model->create();
    EXPECT_TRUE(model->goBack());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::picture);
    held->open();
    run(std::move(creating));
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::done);
    EXPECT_FALSE(model->goBack());
}

TEST_F(NewGroupModelTest, ContactsFailQuietlyOnlyWhenACopyIsShown) {
    work->fresh = std::unexpected(NoteFailure(DomainError::offline()));
    model->setName("Crew");
    run(model->advance());
    EXPECT_EQ(model->error(), DomainError::offline());
    EXPECT_FALSE(model->contactsKnown());

    auto cachedModel = NewGroupModel::make(work);
    work->cached = std::vector{friendNamed("a", "Ana")};
    cachedModel->setName("Crew");
    run(cachedModel->advance());
    EXPECT_EQ(cachedModel->error(), std::nullopt);
    EXPECT_EQ(cachedModel->contacts().size(), 1u);
}

TEST_F(NewGroupModelTest, CreatingAddsMembersByNameAndReportsWhatFailed) {
    toPicture({friendNamed("b", "Ben"), friendNamed("a", "Ana"), friendNamed("c", "Cara")});
    for (const char* id : {"b", "a", "c", "gone"}) {
        model->toggle(id);
    }
    work->addFails = {"gone", "c"};
    run(model->importPicture("jpeg"));
    work->uploadFails = DomainError::offline();
    run(model->create());
    EXPECT_EQ(work->count("name:Crew"), 1);
    std::vector<std::string> adds;
    for (const auto& call : work->asked) {
        if (call.starts_with("addMember:")) {
            adds.push_back(call.substr(10));
        }
    }
    // An id no contact names has the empty name and goes first.
    EXPECT_EQ(adds, (std::vector<std::string>{"gone", "a", "b", "c"}));
    EXPECT_EQ(model->failedToAdd(), (std::vector<std::string>{"", "Cara"}));
    EXPECT_EQ(model->notAdded(), (std::set<std::string>{"gone", "c"}));
    EXPECT_TRUE(model->pictureFailed());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::done);
    EXPECT_EQ(model->conversationId(), EntityID<ConversationKind>(newGroupId));
    std::vector<std::string> added;
    for (const auto& each : model->addedContacts()) {
        added.push_back(each.peerUserId);
    }
    EXPECT_EQ(added, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(work->count("refreshConversationList"), 1);

    run(model->create()); // the group exists: nothing more
    EXPECT_EQ(work->count("createGroup"), 1);
}

TEST_F(NewGroupModelTest, AFailedCreationStaysOnThePicturePageForAnotherTry) {
    toPicture({});
    work->createFails = DomainError::service(500);
    run(model->create());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::picture);
    EXPECT_FALSE(model->creating());
    EXPECT_EQ(model->error(), DomainError::service(500));
    work->createFails.reset();
    run(model->create());
    EXPECT_EQ(model->stage(), NewGroupModel::Stage::done);
    EXPECT_TRUE(model->failedToAdd().empty());
    EXPECT_EQ(work->count("addMember"), 0);
    EXPECT_EQ(work->count("uploadPicture"), 0);
}

TEST_F(NewGroupModelTest, PicturesReplaceOneAnotherAndAreDeletedWhenTheWizardGoes) {
    toPicture({});
    const auto held = work->hold("storePicture");
    auto first = model->importPicture("one");
    run(model->importPicture("two")); // dropped while the first is stored
    EXPECT_EQ(work->count("storePicture"), 1);
    auto blocked = model->create();
    run(std::move(blocked));
    EXPECT_EQ(work->count("createGroup"), 0); // no creating while a picture is stored
    held->open();
    run(std::move(first));
    EXPECT_EQ(model->picture()->photoID, "photo-1");
    EXPECT_EQ(model->pictureFile(), std::filesystem::path("/photos/photo-1.jpg"));
    run(model->importPicture("three"));
    EXPECT_EQ(work->count("discard:photo-1"), 1);
    EXPECT_EQ(model->picture()->photoID, "photo-2");

    work->storeFails = DomainError::malformed();
    run(model->importPicture("broken"));
    EXPECT_EQ(model->error(), DomainError::malformed());
    EXPECT_EQ(model->picture()->photoID, "photo-2");

    // The wizard goes while another picture is still being stored: that one is deleted too.
    work->storeFails.reset();
    const auto late = work->hold("storePicture");
    auto storing = model->importPicture("late");
    model->discardUnusedPicture();
    EXPECT_EQ(model->picture(), std::nullopt);
    late->open();
    run(std::move(storing));
    EXPECT_TRUE(work->files.empty());
    EXPECT_EQ(model->picture(), std::nullopt);
}

TEST_F(NewGroupModelTest, TheLinkIsMadeOnAskingAndCanBeRetried) {
    run(model->createLink());
    EXPECT_EQ(work->count("createLink"), 0);
    toPicture({});
    run(model->create());
    work->linkFails = DomainError::offline();
    run(model->createLink());
    EXPECT_TRUE(model->linkFailed());
    EXPECT_FALSE(model->link());
    work->linkFails.reset();
    const auto held = work->hold("createLink");
    auto retry = model->createLink();
    EXPECT_FALSE(model->linkFailed());
    EXPECT_TRUE(model->creatingLink());
    held->open();
    run(std::move(retry));
    EXPECT_EQ(model->link()->url, "https://orvi.test/g/made");
    EXPECT_FALSE(model->creatingLink());
}

} // namespace
} // namespace orvi::testing
