#include "Orvi/Accounts/AppleIDPicker.h"
#include "Orvi/Accounts/EmulatorIdentity.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/GoogleSignInPicker.h"
#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/RunTask.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestBrowser.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using namespace std::chrono_literals;
using testing::IdentityEmulator;
using testing::MemoryUserStore;
using testing::ScriptedServer;
using testing::TestBrowser;

using testing::run;

// The provider's page answers the authorisation the browser was sent to: a redirect with `fields` to
// the app's listener, as a GET or as a form post.
void answer(TestBrowser& browser, const QUrl& authorization, const QByteArray& fields, bool formPost) {
    const QUrlQuery query(authorization);
    QUrl target(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QByteArray withState =
        fields + "&state=" + QUrl::toPercentEncoding(query.queryItemValue("state", QUrl::FullyDecoded));
    if (formPost) {
        browser.send(target.port(), TestBrowser::request("POST", target, withState));
        return;
    }
    target.setQuery(withState);
    browser.send(target.port(), TestBrowser::request("GET", target));
}

class SignInPickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto found = IdentityEmulator::running();
        ASSERT_TRUE(found) << "the identity emulator fixture did not run";
        emulator.emplace(*found);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    OAuthSettings googleSettings() const {
        OAuthSettings settings = GoogleSignInPicker::defaults();
        settings.authorizationEndpoint = QUrl("http://127.0.0.1:9/o/oauth2/v2/auth");
        settings.tokenEndpoint = google.url("/token");
        settings.clientID = "orvi-desktop.apps.googleusercontent.com";
        return settings;
    }
    OAuthSettings appleSettings() const {
        OAuthSettings settings = AppleIDPicker::defaults();
        settings.authorizationEndpoint = QUrl("http://127.0.0.1:9/auth/authorize");
        settings.clientID = "app.orvi.signin";
        return settings;
    }

    std::optional<IdentityEmulator> emulator;
    QWidget window;
    TestBrowser browser;
    ScriptedServer google;
};

TEST_F(SignInPickerTest, GooglesTokensFromTheBrowserSignInAtTheIdentityService) {
    const std::string email = IdentityEmulator::uniqueEmail("google");
    const json::Value tokens{{"id_token", IdentityEmulator::claimToken(email, email)},
                             {"access_token", "google-access"}};
    google.enqueue(ScriptedServer::answer(200, QByteArray::fromStdString(json::dump(tokens).value())));
    browser.onOpen = [this](const QUrl& url) { answer(browser, url, "code=google-code", false); };
    GoogleSignInPicker picker(googleSettings());
    const GooglePick pick = run(picker.pick());

    const auto* picked = std::get_if<GooglePick::Tokens>(&pick.value);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->accessToken, "google-access");
    EXPECT_EQ(browser.lastQuery().queryItemValue("scope", QUrl::FullyDecoded), "openid email profile");
    EXPECT_FALSE(browser.lastQuery().hasQueryItem("nonce"));
    FirebaseAccountProvider signedIn(emulator->settings(), std::make_shared<MemoryUserStore>());
    ASSERT_TRUE(run(signedIn.signInWithGoogle(picked->idToken, picked->accessToken)));
    EXPECT_TRUE(run(signedIn.currentUID()));
    EXPECT_FALSE(run(signedIn.isAppleAccount()));
}

TEST_F(SignInPickerTest, AGoogleSignInEndsCancelledWhenClosedAndFailedWithoutAnIDToken) {
    GoogleSignInPicker picker(googleSettings());
    browser.onOpen = [this](const QUrl& url) { answer(browser, url, "error=access_denied", false); };
    EXPECT_EQ(run(picker.pick()), GooglePick{GooglePick::Cancelled{}});
    google.enqueue(ScriptedServer::answer(200, R"({"access_token":"only"})"));
    browser.onOpen = [this](const QUrl& url) { answer(browser, url, "code=c", false); };
    EXPECT_EQ(run(picker.pick()), GooglePick{GooglePick::Failed{}});
    QApplication::setActiveWindow(nullptr);
    const qsizetype opened = browser.opened().size();
    EXPECT_EQ(run(picker.pick()), GooglePick{GooglePick::Failed{}});
    EXPECT_EQ(browser.opened().size(), opened) << "no browser without a window";
}

TEST_F(SignInPickerTest, ApplesFormPostCarriesTheTokenOfTheHashedNonceAndTheName) {
    const std::string email = IdentityEmulator::uniqueEmail("apple");
    browser.onOpen = [&](const QUrl& url) {
        const std::string token = IdentityEmulator::claimToken(email, email);
        answer(browser, url,
               "code=apple-code&id_token=" + QByteArray::fromStdString(token) + "&user=" +
                   QUrl::toPercentEncoding(R"({"name":{"firstName":"Ada","lastName":"Lovelace"}})"),
               true);
    };
    AppleIDPicker picker(appleSettings());
    const ApplePick pick = run(picker.pick());

    const auto* token = std::get_if<ApplePick::Token>(&pick.value);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->rawNonce.size(), size_t(AppleIDPicker::nonceLength));
    EXPECT_EQ(token->rawNonce.find_first_not_of(AppleIDPicker::nonceAlphabet), std::string::npos);
    const QUrlQuery asked = browser.lastQuery();
    EXPECT_EQ(asked.queryItemValue("nonce").toStdString(), AppleIDPicker::hashedNonce(token->rawNonce));
    EXPECT_EQ(asked.queryItemValue("response_mode"), "form_post");
    EXPECT_EQ(asked.queryItemValue("response_type", QUrl::FullyDecoded), "code id_token");
    EXPECT_EQ(asked.queryItemValue("scope", QUrl::FullyDecoded), "name email");
    EXPECT_EQ(token->authorizationCode, "apple-code");
    EXPECT_EQ(token->fullName, (PersonName{.givenName = "Ada", .familyName = "Lovelace"}));

    FirebaseAccountProvider signedIn(emulator->settings(), std::make_shared<MemoryUserStore>());
    ASSERT_TRUE(run(signedIn.signInWithApple(token->idToken, token->rawNonce, token->fullName)));
    EXPECT_TRUE(run(signedIn.isAppleAccount()));
    EXPECT_EQ(run(signedIn.displayName()), "Ada Lovelace");
}

TEST_F(SignInPickerTest, ApplePicksOneAtATimeAndAnswersWithoutANameOrATokenAsApplePosts) {
    AppleIDPicker picker(appleSettings());
    std::optional<ApplePick> first;
    TaskScope tasks;
    tasks.start([](AppleIDPicker& picker, std::optional<ApplePick>& first) -> QCoro::Task<void> {
        first = co_await picker.pick();
    }(picker, first));
    EXPECT_EQ(run(picker.pick()), ApplePick{ApplePick::Failed{}}) << "a second pick while one waits";
    EXPECT_FALSE(first);
    picker.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 5000));
    EXPECT_EQ(*first, ApplePick{ApplePick::Cancelled{}});

    browser.onOpen = [this](const QUrl& url) { answer(browser, url, "id_token=t", true); };
    const ApplePick nameless = run(picker.pick());
    ASSERT_TRUE(std::holds_alternative<ApplePick::Token>(nameless.value)) << "idle again after the cancel";
    EXPECT_EQ(std::get<ApplePick::Token>(nameless.value).fullName, PersonName{});
    EXPECT_EQ(std::get<ApplePick::Token>(nameless.value).authorizationCode, std::nullopt);
    browser.onOpen = [this](const QUrl& url) { answer(browser, url, "code=c", true); };
    EXPECT_EQ(run(picker.pick()), ApplePick{ApplePick::Failed{}});
    browser.onOpen = [this](const QUrl& url) {
        answer(browser, url, "error=user_cancelled_authorize", true);
    };
    EXPECT_EQ(run(picker.pick()), ApplePick{ApplePick::Cancelled{}});
}

TEST_F(SignInPickerTest, StoppingOnboardingEndsAPickWaitingInTheBrowserQuietly) {
    auto picker = std::make_shared<GoogleSignInPicker>(googleSettings());
    auto entry = std::make_shared<AccountEntryService>(
        FixtureAccountProvider::seeded(1ms),
        std::make_shared<FixtureInstallationEnroller>(
            std::make_shared<FixtureSessionSource>(SessionState::SignedOut{}), false));
    OnboardingModel model(entry, picker, nullptr, {});
    model.continueWithGoogle();
    ASSERT_TRUE(model.registering());
    model.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.registering(); }, 5000));
    EXPECT_FALSE(model.message());
}

// Signs in at the emulator with the pick of `seed`'s test identity at `provider`; the account's id.
std::optional<std::string> signInAsTestIdentity(const IdentitySettings& settings, const std::string& provider,
                                                const std::string& seed) {
    FirebaseAccountProvider account(settings, std::make_shared<MemoryUserStore>());
    if (provider == "google.com") {
        EmulatorGooglePicker picker(seed);
        const GooglePick pick = run(picker.pick());
        const auto* tokens = std::get_if<GooglePick::Tokens>(&pick.value);
        if (!tokens || !run(account.signInWithGoogle(tokens->idToken, tokens->accessToken))) {
            return std::nullopt;
        }
    } else {
        EmulatorApplePicker picker(seed);
        const ApplePick pick = run(picker.pick());
        const auto* token = std::get_if<ApplePick::Token>(&pick.value);
        if (!token || !run(account.signInWithApple(token->idToken, token->rawNonce, token->fullName))) {
            return std::nullopt;
        }
    }
    EXPECT_EQ(run(account.isAppleAccount()), provider == "apple.com");
    EXPECT_EQ(run(account.unverifiedEmail()), std::nullopt) << "the provider vouches for the address";
    const auto identity = EmulatorIdentity::of(seed, provider);
    EXPECT_EQ(run(account.displayName()), identity.givenName + " " + identity.familyName);
    return run(account.currentUID());
}

TEST_F(SignInPickerTest, OnTheEmulatorEachPersonSignsInWithGoogleAndAppleAsATestIdentityOfTheirOwn) {
    const std::string first = IdentityEmulator::uniqueEmail("first-folder");
    const std::string second = IdentityEmulator::uniqueEmail("second-folder");
    for (const std::string provider : {"google.com", "apple.com"}) {
        SCOPED_TRACE(provider);
        const auto once = signInAsTestIdentity(emulator->settings(), provider, first);
        const auto again = signInAsTestIdentity(emulator->settings(), provider, first);
        const auto other = signInAsTestIdentity(emulator->settings(), provider, second);
        ASSERT_TRUE(once && again && other);
        EXPECT_EQ(*again, *once) << "the same person signs in to the same account";
        EXPECT_NE(*other, *once) << "a second person is an account of their own";
    }
}

TEST(SignInPickerSettings, GoogleNeedsAClientWhoseReversedIDTheAppRegisters) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const char* json) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    };
    // A folder of its own for each case: the information file of a folder is read once.
    int cases = 0;
    const auto google = [&](const char* configuration, const char* info) {
        const QString name = QString::number(++cases);
        QDir(folder.path()).mkdir(name);
        write(name + "/" + GoogleSignInPicker::configurationFile, configuration);
        write(name + "/Info.json", info);
        return GoogleSignInPicker::settings(ResourceBundle({folder.filePath(name)}));
    };
    constexpr char client[] =
        R"({"CLIENT_ID": "id.apps", "REVERSED_CLIENT_ID": "com.googleusercontent.apps.id"})";
    constexpr char registered[] =
        R"({"CFBundleURLTypes": [{"CFBundleURLName": "no schemes"}, {"CFBundleURLSchemes": [7, "orvi",
            "com.googleusercontent.apps.id"]}]})";
    const auto found = google(client, registered);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->clientID, "id.apps");
    EXPECT_EQ(found->tokenEndpoint, GoogleSignInPicker::defaults().tokenEndpoint);
    EXPECT_FALSE(google(
        client, R"({"CFBundleURLTypes": [{"CFBundleURLSchemes": ["COM.googleusercontent.apps.id"]}]})"))
        << "schemes compare exactly";
    EXPECT_FALSE(
        google(client, R"({"CFBundleURLTypes": {"CFBundleURLSchemes": ["com.googleusercontent.apps.id"]}})"));
    EXPECT_FALSE(
        google(R"({"CLIENT_ID": "", "REVERSED_CLIENT_ID": "com.googleusercontent.apps.id"})", registered));
    EXPECT_FALSE(google(R"({"CLIENT_ID": "id.apps"})", registered));
    EXPECT_FALSE(google("not json", registered));
    EXPECT_TRUE(google(R"({"CLIENT_ID": "id", "REVERSED_CLIENT_ID": ""})",
                       R"({"CFBundleURLTypes": [{"CFBundleURLSchemes": [""]}]})"))
        << "an empty reversed ID is allowed when registered";
    EXPECT_FALSE(GoogleSignInPicker::settings(ResourceBundle({folder.filePath("elsewhere")})));
}

TEST(SignInPickerSettings, AppleNeedsAClientAndNeverTradesItsCode) {
    QTemporaryDir folder;
    const ResourceBundle bundle({folder.path()});
    EXPECT_FALSE(AppleIDPicker::settings(bundle));
    QFile file(folder.filePath(AppleIDPicker::configurationFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"CLIENT_ID": "app.orvi.signin", "TOKEN_URI": "https://appleid.apple.com/auth/token",
                   "CLIENT_SECRET": "signed"})");
    file.close();
    const auto settings = AppleIDPicker::settings(bundle);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->clientID, "app.orvi.signin");
    EXPECT_EQ(settings->authorizationEndpoint, AppleIDPicker::defaults().authorizationEndpoint);
    EXPECT_TRUE(settings->tokenEndpoint.isEmpty());
    EXPECT_TRUE(settings->clientSecret.isEmpty());
}

TEST(SignInPickerNonce, IsHashedAsLowerCaseHexOfSHA256) {
    EXPECT_EQ(AppleIDPicker::hashedNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(AppleIDPicker::randomNonce(32), AppleIDPicker::randomNonce(32));
}

} // namespace
} // namespace orvi
