#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/DeviceName.h"
#include "Orvi/Accounts/EnrollmentService.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Json/Base64.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "tests/Orvi/Accounts/AccountUsers.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

namespace orvi {
namespace {

using namespace std::chrono_literals;

using accountUsers::ada;
using accountUsers::bea;

api::EnrollmentResponseDTO answerFor(const std::string& user, const std::string& device) {
    api::EnrollmentResponseDTO answer;
    answer.userId = user;
    answer.deviceId = device;
    return answer;
}

// The backend's side: every request is kept, and the scripted answers come back in order.
class ScriptedTransport : public EnrollmentTransport {
  public:
    QCoro::Task<std::expected<api::EnrollmentResponseDTO, APIError>>
    sendEnrollment(api::EnrollmentRequestDTO request, std::string idToken) override {
        requests.push_back(request);
        tokens.push_back(idToken);
        if (during) {
            during();
        }
        std::expected<api::EnrollmentResponseDTO, APIError> answer = answers.front();
        answers.pop_front();
        co_return answer;
    }
    std::deque<std::expected<api::EnrollmentResponseDTO, APIError>> answers;
    std::vector<api::EnrollmentRequestDTO> requests;
    std::vector<std::string> tokens;
    std::function<void()> during;
};

class RecordingReset : public LocalDataReset {
  public:
    QCoro::Task<std::expected<void, StorageError>> wipeLocalData() override {
        ++wipes;
        co_return outcome;
    }
    int wipes = 0;
    std::expected<void, StorageError> outcome;
};

class EnrollmentServiceTest : public ::testing::Test {
  protected:
    EnrollmentServiceTest() {
        const std::filesystem::path base = folder.path().toStdString();
        session = std::make_shared<SessionStore>(FileStore(base / "data", base / "cache"));
        service =
            std::make_unique<EnrollmentService>(provider, transport, key, session, reset, "Linux x86_64");
        signIn(FixtureAccounts::verifiedEmail);
    }
    template <class T> T run(QCoro::Task<T> task) {
        std::optional<T> result;
        tasks.start([](QCoro::Task<T> task, std::optional<T>& result) -> QCoro::Task<void> {
            result = co_await std::move(task);
        }(std::move(task), result));
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        return *std::move(result);
    }
    void signIn(const std::string& email) {
        ASSERT_TRUE(run(provider->signIn(email, FixtureAccounts::password)));
    }
    std::string uid() { return *run(provider->currentUID()); }

    QTemporaryDir folder;
    std::shared_ptr<FixtureAccountProvider> provider = FixtureAccountProvider::seeded(1ms);
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<DeviceIdentityKey> key =
        std::make_shared<DeviceIdentityKey>(std::make_shared<InMemoryKeyStore>());
    std::shared_ptr<RecordingReset> reset = std::make_shared<RecordingReset>();
    std::shared_ptr<SessionStore> session;
    std::unique_ptr<EnrollmentService> service;
    TaskScope tasks;
};

TEST_F(EnrollmentServiceTest, TheFirstEnrollmentSendsAStoredInstallationAndRecordsTheDevice) {
    transport->answers.push_back(answerFor(ada, "device-9"));
    transport->during = [&] {
        // Stored before it was sent.
        EXPECT_EQ(session->snapshot().installationID, transport->requests.back().installationId);
    };
    ASSERT_TRUE(run(service->enroll(false)));
    const api::EnrollmentRequestDTO& sent = transport->requests.at(0);
    EXPECT_TRUE(canonicalUUIDString(sent.installationId));
    EXPECT_EQ(sent.identityPublicKey, base64::encode(*key->publicKeyDER()));
    EXPECT_EQ(sent.deviceName, "Linux x86_64");
    EXPECT_EQ(sent.maxRevisionFormatVersion, 8);
    EXPECT_FALSE(sent.fcmToken);
    EXPECT_TRUE(transport->tokens.at(0).starts_with(FixtureAccounts::tokenPrefix));
    EXPECT_EQ(session->snapshot(),
              (SessionStore::Snapshot{"device-9", Enrollment{uid(), ada, "device-9"}, false}));
    EXPECT_EQ(reset->wipes, 1) << "no account's data was here before";
    EXPECT_TRUE(run(service->isEnrolled()));
}

TEST_F(EnrollmentServiceTest, AConflictIsRetriedOnceWithANewInstallation) {
    transport->answers = {std::unexpected(APIError::service(409, "INSTALLATION_CONFLICT")),
                          answerFor(ada, "d")};
    ASSERT_TRUE(run(service->enroll(false)));
    ASSERT_EQ(transport->requests.size(), 2u);
    EXPECT_NE(transport->requests[0].installationId, transport->requests[1].installationId);

    transport->answers = {std::unexpected(APIError::service(409, "INSTALLATION_CONFLICT")),
                          std::unexpected(APIError::service(409, "INSTALLATION_CONFLICT"))};
    EXPECT_EQ(run(service->enroll(false)),
              std::unexpected(AccountFailure(APIError::service(409, "INSTALLATION_CONFLICT"))));
    EXPECT_EQ(transport->requests.size(), 4u) << "no third attempt";
    transport->answers = {std::unexpected(APIError::service(409, "OTHER"))};
    EXPECT_EQ(run(service->enroll(false)), std::unexpected(AccountFailure(APIError::service(409, "OTHER"))));
    EXPECT_EQ(transport->requests.size(), 5u);
}

TEST_F(EnrollmentServiceTest, TheSameUserKeepsItsDataAndAnotherUserWipesIt) {
    transport->answers = {answerFor(ada, "d1"), answerFor(ada, "d1"), answerFor(bea, "d2")};
    ASSERT_TRUE(run(service->enroll(false)));
    ASSERT_TRUE(run(service->enroll(false)));
    EXPECT_EQ(reset->wipes, 1);
    ASSERT_TRUE(run(service->enroll(false)));
    EXPECT_EQ(reset->wipes, 2);
    EXPECT_EQ(session->snapshot().enrollment->userID, bea);

    reset->outcome = std::unexpected(StorageError{StorageError::DiskFull{}});
    transport->answers = {answerFor(ada, "d3")};
    EXPECT_EQ(run(service->enroll(false)),
              std::unexpected(AccountFailure(StorageError{StorageError::DiskFull{}})));
    EXPECT_EQ(session->snapshot().enrollment->userID, bea) << "a failed wipe records nothing";
}

TEST_F(EnrollmentServiceTest, ASignOutOrAnotherAccountDuringTheRequestRecordsNothing) {
    transport->answers = {answerFor(ada, "d1")};
    transport->during = [&] { session->advanceGeneration(); };
    EXPECT_EQ(run(service->enroll(false)), std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_FALSE(session->snapshot().enrollment);

    transport->answers = {answerFor(ada, "d1")};
    transport->during = [&] { signIn(FixtureAccounts::unverifiedEmail); };
    EXPECT_EQ(run(service->enroll(false)), std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_FALSE(session->snapshot().enrollment);
}

TEST_F(EnrollmentServiceTest, ASignOutDuringTheWipeIsNotRecordedAsEnrolled) {
    transport->answers = {answerFor(ada, "d1")};
    struct SigningOutReset : LocalDataReset {
        std::shared_ptr<SessionStore> session;
        QCoro::Task<std::expected<void, StorageError>> wipeLocalData() override {
            (void)session->forget();
            co_return std::expected<void, StorageError>{};
        }
    };
    auto signingOut = std::make_shared<SigningOutReset>();
    signingOut->session = session;
    EnrollmentService racing(provider, transport, key, session, signingOut, std::nullopt);
    EXPECT_EQ(run(racing.enroll(false)), std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_FALSE(session->snapshot().enrollment);
}

TEST_F(EnrollmentServiceTest, NobodySignedInIsARefusalBeforeAnythingIsSent) {
    bool signedOut = false;
    tasks.start([](FixtureAccountProvider& provider, bool& done) -> QCoro::Task<void> {
        co_await provider.signOut();
        done = true;
    }(*provider, signedOut));
    ASSERT_TRUE(QTest::qWaitFor([&] { return signedOut; }, 5000));
    EXPECT_EQ(run(service->enroll(false)), std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_TRUE(transport->requests.empty());
}

TEST(StoredDataReset, WipesEveryAreaButTheAccountsAndGoesOnWithoutADatabase) {
    QTemporaryDir folder;
    const std::filesystem::path base = folder.path().toStdString();
    FileStore files(base / "data", base / "cache");
    for (FileStore::Area area : FileStore::areas) {
        ASSERT_TRUE(files.write("x", "kept.bin", area));
    }
    StoredDataReset reset(nullptr, files);
    std::optional<std::expected<void, StorageError>> wiped;
    TaskScope tasks;
    tasks.start([](StoredDataReset& reset, auto& wiped) -> QCoro::Task<void> {
        wiped = co_await reset.wipeLocalData();
    }(reset, wiped));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wiped.has_value(); }, 5000));
    EXPECT_TRUE(*wiped);
    for (FileStore::Area area : FileStore::areas) {
        EXPECT_EQ(files.exists("kept.bin", area), area == FileStore::Area::account)
            << FileStore::folderName(area);
    }
}

TEST(DeviceName, IsThePrefixAndTheModelCutTo60Characters) {
    EXPECT_EQ(deviceName("Linux", QString("  ThinkPad X1  \n")), "Linux ThinkPad X1");
    EXPECT_EQ(deviceName("Linux", std::nullopt), "Linux");
    EXPECT_EQ(deviceName("Linux", QString(" \n")), "Linux");
    const QString long55(55, 'm');
    EXPECT_EQ(deviceName("Linux", long55).size(), 60);
    const QString flags = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(60);
    EXPECT_EQ(deviceName("Linux", flags),
              "Linux " + QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(54));
    EXPECT_TRUE(machineModel());
}

} // namespace
} // namespace orvi
