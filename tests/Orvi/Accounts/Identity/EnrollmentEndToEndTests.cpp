#include "Orvi/API/AppEnvironment.h"
#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/EnrollmentService.h"
#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Accounts/SessionAuthorizer.h"
#include "Orvi/Accounts/VerificationEmailSender.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Store/OrviModel.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/RunTask.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestKeyring.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::MemoryUserStore;
using testing::TestDevServer;

using testing::run;

// One installation as the app puts it together: the account provider at the emulator, the API client
// at a fresh development server, the device key in a keyring of the test's own, and the session, the
// database and the file areas in a folder of their own.
class EnrollmentEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto found = IdentityEmulator::running();
        ASSERT_TRUE(found) << "the identity emulator fixture did not run";
        ASSERT_TRUE(keyring.ready());
        emulator.emplace(*found);
        server = std::make_unique<TestDevServer>(emulator->settings().emulatorHost);
        const QUrl apiBase(QString::fromStdString(server->server().apiBase()));
        auto opened = Storage::open(base() / "Orvi.sqlite", OrviModel::versions());
        ASSERT_TRUE(opened);
        storage = std::move(*opened);
        session = std::make_shared<SessionStore>(files);
        provider = std::make_shared<FirebaseAccountProvider>(
            emulator->settings(), std::make_shared<MemoryUserStore>(),
            std::make_shared<VerificationEmailSender>(apiBase));
        auto environment =
            AppEnvironment::make(AppEnvironmentID::local, apiBase, server->server().settings().inviteHost);
        ASSERT_TRUE(environment);
        auto api =
            std::make_shared<APIClient>(*environment, std::make_shared<SessionAuthorizer>(provider, session));
        service = std::make_unique<EnrollmentService>(
            provider, std::make_shared<APIEnrollmentTransport>(api),
            std::make_shared<DeviceIdentityKey>(std::make_shared<KeychainKeyStore>()), session,
            std::make_shared<StoredDataReset>(storage, files), "Linux x86_64");
    }
    std::filesystem::path base() const { return folder.path().toStdString(); }

    // Something of the account on this installation: a row and a file.
    void keepSomething() {
        ASSERT_TRUE(run(storage->hideNote("note-1")));
        ASSERT_TRUE(files.write("picture", "photo.png", FileStore::Area::media));
    }
    bool somethingKept() {
        const auto hidden = run(storage->hiddenNoteIds());
        return hidden && hidden->contains("note-1") && files.exists("photo.png", FileStore::Area::media);
    }
    std::string signUpVerified(const std::string& email) {
        EXPECT_TRUE(run(provider->createAccount(email, "correct horse", "Person")));
        EXPECT_TRUE(emulator->openVerificationLink(email)) << "the mail went out through the server";
        return run(provider->currentUID()).value_or("");
    }

    testing::TestKeyring keyring;
    std::optional<IdentityEmulator> emulator;
    std::unique_ptr<TestDevServer> server;
    QTemporaryDir folder;
    FileStore files{base() / "data", base() / "cache"};
    std::shared_ptr<Storage> storage;
    std::shared_ptr<SessionStore> session;
    std::shared_ptr<FirebaseAccountProvider> provider;
    std::unique_ptr<EnrollmentService> service;
};

TEST_F(EnrollmentEndToEndTest, ASignUpEnrolsOnceVerifiedAndTheSamePersonKeepsTheirData) {
    const std::string email = IdentityEmulator::uniqueEmail("ada");
    ASSERT_TRUE(run(provider->createAccount(email, "correct horse", "Ada")));
    keepSomething();
    EXPECT_EQ(run(service->enroll(false)),
              std::unexpected(AccountFailure(APIError::service(403, "EMAIL_NOT_VERIFIED"))));
    const auto installation = session->snapshot().installationID;
    ASSERT_TRUE(installation && canonicalUUIDString(*installation)) << "stored before it was sent";
    EXPECT_FALSE(session->snapshot().enrollment);
    EXPECT_TRUE(somethingKept());

    ASSERT_TRUE(emulator->openVerificationLink(email)) << "the mail went out through the server";
    ASSERT_TRUE(run(service->enroll(true)));
    const auto enrolled = session->snapshot();
    ASSERT_TRUE(enrolled.enrollment);
    EXPECT_EQ(enrolled.enrollment->providerUID, run(provider->currentUID()));
    EXPECT_EQ(enrolled.enrollment->deviceID, *installation);
    EXPECT_EQ(enrolled.installationID, *installation);
    EXPECT_TRUE(run(service->isEnrolled()));
    EXPECT_FALSE(somethingKept()) << "no account's data was recorded here before";

    // Signing in again as the same person enrols the same device and leaves the data alone.
    keepSomething();
    ASSERT_TRUE(run(provider->signIn(email, "correct horse")));
    ASSERT_TRUE(run(service->enroll(false)));
    EXPECT_EQ(session->snapshot(), enrolled);
    EXPECT_TRUE(somethingKept());
}

TEST_F(EnrollmentEndToEndTest, AnotherPersonOnTheSameInstallationGetsANewOneAndTheDataGoes) {
    signUpVerified(IdentityEmulator::uniqueEmail("ada"));
    ASSERT_TRUE(run(service->enroll(true)));
    const Enrollment ada = *session->snapshot().enrollment;
    keepSomething();

    // The server holds this installation for Ada: Bea's enrollment conflicts once, then goes through
    // with a new installation.
    const std::string bea = signUpVerified(IdentityEmulator::uniqueEmail("bea"));
    ASSERT_TRUE(run(service->enroll(true)));
    const auto enrolled = session->snapshot();
    ASSERT_TRUE(enrolled.enrollment);
    EXPECT_EQ(enrolled.enrollment->providerUID, bea);
    EXPECT_NE(enrolled.enrollment->userID, ada.userID);
    EXPECT_NE(enrolled.enrollment->deviceID, ada.deviceID);
    EXPECT_TRUE(canonicalUUIDString(enrolled.enrollment->deviceID));
    EXPECT_EQ(enrolled.installationID, enrolled.enrollment->deviceID);
    EXPECT_FALSE(somethingKept());
    EXPECT_TRUE(files.exists("session.json", FileStore::Area::account));
}

} // namespace
} // namespace orvi
