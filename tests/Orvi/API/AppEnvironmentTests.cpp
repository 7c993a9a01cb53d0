#include "Orvi/API/AppEnvironment.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using Error = AppEnvironment::ConfigurationError;
using enum AppEnvironmentID;

// A bundle whose Info.json holds `info`; none at all when `info` is empty.
AppEnvironment::Result loaded(const QByteArray& info) {
    QTemporaryDir folder;
    if (!info.isEmpty()) {
        QFile file(folder.filePath("Info.json"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(info);
    }
    return AppEnvironment::load(ResourceBundle({folder.path()}));
}

} // namespace

TEST(AppEnvironment, TheBundleNamesTheEnvironmentExactly) {
    const auto staging = loaded(R"({"OrviAppEnvironment":"STAGING"})");
    ASSERT_TRUE(staging);
    EXPECT_EQ(staging->id, AppEnvironmentID::staging);
    EXPECT_EQ(staging->apiBaseURL, QUrl("https://api.staging.orvi.test/"));
    EXPECT_EQ(staging->inviteHost, "staging.orvi.test");

    const auto local = loaded(R"({"OrviAppEnvironment":"LOCAL"})");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->apiBaseURL, QUrl("http://127.0.0.1:8787/"));
    EXPECT_EQ(local->inviteHost, staging->inviteHost);

    // Only the local environment takes the address of its development server from the bundle.
    const auto moved =
        loaded(R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":"http://127.0.0.1:9000/"})");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->apiBaseURL, QUrl("http://127.0.0.1:9000/"));
    EXPECT_EQ(loaded(R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":"http://127.0.0.1:9000"})"),
              std::unexpected(Error(AppEnvironment::InvalidBaseURL{})));
    EXPECT_EQ(loaded(R"({"OrviAppEnvironment":"STAGING","OrviLocalAPIBaseURL":"http://127.0.0.1:9000/"})"),
              staging);

    const std::vector<std::pair<QByteArray, Error>> refusals = {
        {R"({"OrviAppEnvironment":"staging"})", AppEnvironment::UnknownEnvironment{"staging"}},
        {R"({"OrviAppEnvironment":"Staging"})", AppEnvironment::UnknownEnvironment{"Staging"}},
        {R"({"OrviAppEnvironment":7})", AppEnvironment::UnknownEnvironment{""}},
        {R"({"other":"LOCAL"})", AppEnvironment::UnknownEnvironment{""}},
        {"", AppEnvironment::UnknownEnvironment{""}},
        {R"({"OrviAppEnvironment":"PRODUCTION"})", AppEnvironment::NotConfigured{production}},
    };
    for (const auto& [info, error] : refusals) {
        EXPECT_EQ(loaded(info), std::unexpected(error)) << info.toStdString();
    }
}

TEST(AppEnvironment, BaseAddressesKeepTheirShape) {
    const std::vector<std::tuple<AppEnvironmentID, const char*, std::optional<Error>>> cases = {
        {staging, "https://api.example.test/v2/", std::nullopt},
        {local, "http://127.0.0.1:9000/", std::nullopt},
        {staging, "http://api.example.test/", AppEnvironment::CleartextOutsideLocal{}},
        {production, "http://api.example.test/", AppEnvironment::CleartextOutsideLocal{}},
        {staging, "https://api.example.test", AppEnvironment::InvalidBaseURL{}},
        {staging, "https://api.example.test/v2", AppEnvironment::InvalidBaseURL{}},
        {staging, "https://api.example.test/?a=1", AppEnvironment::InvalidBaseURL{}},
        {staging, "https://api.example.test/#top", AppEnvironment::InvalidBaseURL{}},
        {staging, "https:///", AppEnvironment::InvalidBaseURL{}},
        {local, "ftp://api.example.test/", AppEnvironment::InvalidBaseURL{}},
        {local, "/relative/", AppEnvironment::InvalidBaseURL{}},
        // The scheme counts as written.
        {staging, "HTTPS://api.example.test/", AppEnvironment::InvalidBaseURL{}},
        {local, "Http://127.0.0.1:9000/", AppEnvironment::InvalidBaseURL{}},
    };
    for (const auto& [id, base, error] : cases) {
        const auto environment = AppEnvironment::make(id, QString(base), "h");
        if (error) {
            EXPECT_EQ(environment, std::unexpected(*error)) << base;
        } else {
            EXPECT_TRUE(environment) << base;
        }
    }
}

TEST(AppEnvironment, TheStagingInviteHostAlsoTrustsTheAPIsOtherName) {
    const std::set<std::string> staging = {"staging.orvi.test", "api.staging.orvi.test"};
    EXPECT_EQ(AppEnvironment::trustedInviteHosts("staging.orvi.test"), staging);
    EXPECT_EQ(AppEnvironment::trustedInviteHosts("STAGING.Orvi.test"), staging);
    EXPECT_EQ(AppEnvironment::trustedInviteHosts("Links.Example"), std::set<std::string>{"links.example"});
}

} // namespace orvi
