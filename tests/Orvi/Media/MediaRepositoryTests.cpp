#include "tests/Orvi/Notes/NotesTesting.h"

using namespace orvi;
using namespace orvi::testing;

TEST_F(NotesTest, AnUploadedPictureComesBackVerifiedAndOneDownloadServesTwoReaders) {
    const auto png = solidPNG(40, 30);
    const auto staging = files.disposableRoot() / "uploads";
    auto uploaded = await(media->upload(png, 40, 30, staging, false));
    ASSERT_TRUE(uploaded);
    EXPECT_TRUE(std::filesystem::is_empty(staging));
    // Stored as it went up: no request to read it.
    EXPECT_EQ(*files.read(*uploaded, FileStore::Area::media), png);

    media->cache().remove(*uploaded);
    const auto described = server.addFault(R"({"method":"GET","path":"/api/v1/media/*/download",)"
                                           R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    auto first = media->localFile(*uploaded);
    auto second = media->localFile(*uploaded);
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    EXPECT_EQ(*files.read(*uploaded, FileStore::Area::media), png);
    const auto rule = api::decode<devserver::FaultRuleDTO>(server.control("GET", "faults/" + described).body);
    EXPECT_EQ(rule->hits.size(), 1u);
}

TEST_F(NotesTest, ADownloadDescriptionOutsideTheRulesIsRefusedUnfetched) {
    const auto png = solidPNG(8, 8);
    auto uploaded = await(media->upload(png, 8, 8, files.disposableRoot() / "uploads", true));
    ASSERT_TRUE(uploaded);
    const auto valid =
        server.sendAs(alice, "GET", "api/v1/media/" + *uploaded + "/download").as<api::MediaDownloadDTO>();
    auto noRefresh = []() -> QCoro::Task<NoteResult<api::MediaDownloadDTO>> {
        co_return std::unexpected(NoteFailure(DomainError::unknown()));
    };
    struct Case {
        const char* name;
        std::function<void(api::MediaDownloadDTO&)> change;
    };
    const std::vector<Case> cases{
        {"empty", [](auto& d) { d.size = 0; }},
        {"too large", [](auto& d) { d.size = 8388609; }},
        {"gif", [](auto& d) { d.mimeType = "image/gif"; }},
        {"http", [](auto& d) { d.url.replace(0, 5, "http"); }},
        {"other digest", [](auto& d) { d.sha256 = std::string(64, 'a'); }},
    };
    for (const auto& each : cases) {
        auto answer = valid;
        each.change(answer);
        auto downloaded = await(media->download(answer, noRefresh, {}));
        ASSERT_FALSE(downloaded) << each.name;
        EXPECT_EQ(domainError(downloaded.error()), DomainError::malformed()) << each.name;
    }
    EXPECT_TRUE(await(media->download(valid, noRefresh, {})));
}
