#include "Orvi/Settings/SettingsModel.h"
#include "tests/Orvi/Settings/FakeSettingsWork.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

class SettingsModelTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeProfileWork> work = std::make_shared<FakeProfileWork>();
    std::unique_ptr<SettingsModel> model = SettingsModel::make(work);

    PhotoCrop crop() const { return *PhotoCrop::make(0, 0, 1, 1, {1, 1}, 0, std::nullopt); }
    QString repeated(const QString& unit, int times) const { return unit.repeated(times); }
};

TEST_F(SettingsModelTest, ANameCanBeSavedOnlyWhenItsTrimmedTextIsNewAndWithinEightyCharacters) {
    const QString family =
        QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString nbsp = QString(QChar(0x00A0));
    const QString nel = QString(QChar(0x0085));
    const QString lineSeparator = QString(QChar(0x2028));
    const struct {
        const char* name;
        std::optional<QString> draft;
        bool withProfile;
        bool can;
    } cases[] = {
        {"no draft", std::nullopt, true, false},
        {"spaces and line breaks", QString(" \n\t "), true, false},
        {"NBSP, NEL and the line separator", nbsp + nel + lineSeparator, true, false},
        {"the current name padded", nbsp + "Ada" + lineSeparator, true, false},
        {"the current name", QString("Ada"), true, false},
        {"a new name", QString("  Grace "), true, true},
        {"80 characters", repeated("x", 80), true, true},
        {"81 characters", repeated("x", 81), true, false},
        {"80 families", repeated(family, 80), true, true},
        {"81 families", repeated(family, 81), true, false},
        {"any name without a profile", QString("Ada"), false, true},
    };
    for (const auto& c : cases) {
        work->fetched = someProfile(c.withProfile ? "Ada" : "ignored");
        model = SettingsModel::make(work);
        if (c.withProfile) {
            QCoro::waitFor(model->load());
        }
        model->setNameDraft(c.draft);
        EXPECT_EQ(model->canSaveName(), c.can) << c.name;
    }
    // Canonically equal texts are the same name.
    work->fetched = someProfile("Jos\u00e9");
    model = SettingsModel::make(work);
    QCoro::waitFor(model->load());
    model->setNameDraft(QString::fromUtf8("Jose\xCC\x81"));
    EXPECT_FALSE(model->canSaveName());
}

TEST_F(SettingsModelTest, SavingSendsTheTrimmedNameShowsTheAnswerAndKeepsTheDraftOnFailure) {
    QCoro::waitFor(model->load());
    model->beginNameEdit();
    EXPECT_EQ(model->nameDraft(), "Ada");
    model->setNameDraft("  Grace\n");
    const auto gate = work->gated("rename");
    auto saving = model->saveName();
    EXPECT_TRUE(model->savingName());
    EXPECT_FALSE(model->canSaveName()) << "one save at a time";
    gate->open();
    QCoro::waitFor(std::move(saving));
    EXPECT_EQ(work->renames, std::vector<std::string>{"Grace"});
    EXPECT_EQ(model->profile()->displayName, "Renamed");
    EXPECT_FALSE(model->nameDraft());

    work->renamed = noteFailed(DomainError::offline());
    model->beginNameEdit();
    model->setNameDraft("Grace %1");
    QCoro::waitFor(model->saveName());
    EXPECT_EQ(work->renames.back(), "Grace %1");
    EXPECT_EQ(model->nameDraft(), "Grace %1");
    EXPECT_EQ(model->error(), DomainError::offline());
    EXPECT_FALSE(model->savingName());
}

TEST_F(SettingsModelTest, TheLoadOrdersTheDevicesAndShowsTheProfilesFailureBeforeTheDevices) {
    work->devices = std::vector<DeviceSummary>{{"old", "Old", 1, false},
                                               {"same-a", "A", 5, false},
                                               {"this", "This", 9, true},
                                               {"same-b", "B", 5, false}};
    QCoro::waitFor(model->load());
    std::vector<std::string> order;
    for (const auto& device : model->devices()) {
        order.push_back(device.deviceId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"this", "old", "same-a", "same-b"}));
    EXPECT_TRUE(work->names.empty()) << "this device has a name";

    const struct {
        const char* name;
        std::optional<DomainError> profile;
        std::optional<DomainError> devices;
        std::optional<DomainError> shown;
    } cases[] = {
        {"both fail", DomainError::offline(), DomainError::unknown(), DomainError::offline()},
        {"devices fail", std::nullopt, DomainError::service(503), DomainError::service(503)},
        {"both succeed", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        work->fetched = c.profile ? NoteResult<Profile>(noteFailed(*c.profile)) : someProfile();
        work->devices = c.devices ? NoteResult<std::vector<DeviceSummary>>(noteFailed(*c.devices))
                                  : std::vector<DeviceSummary>{{"this", "This", 9, true}};
        const auto before = model->devices();
        QCoro::waitFor(model->load());
        EXPECT_EQ(model->error(), c.shown) << c.name;
        EXPECT_FALSE(model->loading()) << c.name;
        if (c.devices) {
            EXPECT_EQ(model->devices(), before) << c.name << ": a failed read keeps the list";
        }
    }
}

TEST_F(SettingsModelTest, OfflineWithNothingCachedEndsWithoutAProfile) {
    work->fetched = noteFailed(DomainError::offline());
    work->devices = noteFailed(DomainError::offline());
    EXPECT_TRUE(model->loading()) << "born loading";
    QCoro::waitFor(model->load());
    EXPECT_FALSE(model->profile());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->error(), DomainError::offline());
}

TEST_F(SettingsModelTest, AnUnnamedCurrentDeviceIsNamedOnceAndTheListReadAgain) {
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        work->names.clear();
        work->devices = std::vector<DeviceSummary>{{"this", name, 1, true}};
        work->devicesAfterNaming = std::vector<DeviceSummary>{{"this", "Linux Box", 1, true}};
        QCoro::waitFor(model->load());
        EXPECT_EQ(work->names, std::vector<std::string>{"Linux Box"});
        EXPECT_EQ(model->devices().front().name, "Linux Box");
    }
    work->names.clear();
    work->devices = std::vector<DeviceSummary>{{"this", std::nullopt, 1, true}};
    work->named = noteFailed(DomainError::offline());
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->error(), std::nullopt) << "a failed naming is never shown";
}

TEST_F(SettingsModelTest, ThePictureFollowsTheProfilesMediaIdAndALookupThatFindsNothingDropsAnother) {
    work->cached = someProfile("Ada", "media-1");
    work->fetched = someProfile("Ada", "media-1");
    work->files = {{"media-1", "/pictures/media-1"}};
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->avatar(), std::filesystem::path("/pictures/media-1"));
    EXPECT_EQ(work->fileLookups,
              (std::vector<std::pair<std::string, bool>>{{"media-1", false}, {"media-1", true}}));

    // The same picture that fails to download keeps its file.
    work->files.clear();
    QCoro::waitFor(model->load());
    EXPECT_EQ(model->avatar(), std::filesystem::path("/pictures/media-1"));

    // A new picture that failed to download no longer shows the old one.
    work->staged = AvatarFraming{CanvasPhoto{"staged", 10, 10, false}, std::nullopt};
    QCoro::waitFor(model->stagePhoto("bytes"));
    QCoro::waitFor(model->saveAvatar(crop()));
    EXPECT_EQ(model->profile()->avatarMediaId, "media-2");
    EXPECT_FALSE(model->avatar());

    work->files = {{"media-2", "/pictures/media-2"}};
    work->fetched = someProfile("Ada", "media-2");
    QCoro::waitFor(model->load());
    ASSERT_EQ(model->avatar(), std::filesystem::path("/pictures/media-2"));
    QCoro::waitFor(model->removeAvatar());
    EXPECT_FALSE(model->avatar()) << "at once, with no look-up";
}

TEST_F(SettingsModelTest, PictureOperationsRunOneAtATimeAndAFailedSaveKeepsTheFraming) {
    QCoro::waitFor(model->load());
    QCoro::waitFor(model->stagePhoto("bytes"));
    ASSERT_TRUE(model->cropping());
    EXPECT_EQ(model->cropping()->photo.photoID, "staged");

    const auto upload = work->gated("upload");
    auto saving = model->saveAvatar(crop());
    EXPECT_TRUE(model->savingAvatar());
    model->cancelCrop();
    QCoro::waitFor(model->stagePhoto("other"));
    QCoro::waitFor(model->removeAvatar());
    EXPECT_TRUE(model->cropping()) << "the framing stays while the save runs";
    EXPECT_TRUE(work->discarded.empty());
    EXPECT_EQ(work->count("stage"), 1);
    EXPECT_EQ(work->count("remove"), 0);
    work->uploaded = noteFailed(DomainError::storage());
    upload->open();
    QCoro::waitFor(std::move(saving));
    EXPECT_TRUE(model->cropping());
    EXPECT_FALSE(model->savingAvatar());
    EXPECT_EQ(model->error(), DomainError::storage());

    model->cancelCrop();
    EXPECT_FALSE(model->cropping());
    EXPECT_EQ(work->discarded, std::vector<std::string>{"staged"});
    EXPECT_EQ(model->error(), DomainError::storage()) << "cancelling leaves the failure";
}

TEST_F(SettingsModelTest, FailuresOfThePictureStepsShowAndTheirFlagsReturn) {
    QCoro::waitFor(model->load());
    work->staged = noteFailed(DomainError::malformed());
    QCoro::waitFor(model->stagePhoto("bytes"));
    EXPECT_EQ(model->error(), DomainError::malformed());
    EXPECT_FALSE(model->cropping());
    work->removed = std::unexpected(NoteFailure(CancellationError{}));
    QCoro::waitFor(model->removeAvatar());
    EXPECT_EQ(model->error(), DomainError::unknown()) << "a cancellation shows as unknown";
    EXPECT_FALSE(model->savingAvatar());
}

} // namespace
