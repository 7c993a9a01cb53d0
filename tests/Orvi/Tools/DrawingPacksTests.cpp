#include "Orvi/Store/OrviModel.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "tests/Orvi/API/APITesting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

constexpr auto area = FileStore::Area::drawingStyles;

QByteArray ideasText(std::string_view language, std::string_view idea) {
    return QByteArray::fromStdString(R"({"schemaVersion":1,"language":")" + std::string(language) +
                                     R"(","ideas":{"friend":[")" + std::string(idea) +
                                     R"("],"partner":["us"],"group":["all"]}})");
}

DrawingIdeas ideas(std::string language, std::string idea) {
    return {.language = std::move(language),
            .ideas = {.friend_ = {std::move(idea)}, .partner = {"us"}, .group = {"all"}}};
}

QByteArray versionsText(std::string_view version) {
    return QByteArray::fromStdString(R"({"schemaVersion":7,"ideas":{"language":"xx","version":")" +
                                     std::string(version) + R"("}})");
}

json::Value parsed(const std::string& text) {
    return *json::parse(text);
}

FileSystem refusingDisk() {
    return {[](std::string_view, const std::filesystem::path&,
               const std::filesystem::path&) -> std::expected<void, std::error_code> {
        return std::unexpected(std::make_error_code(std::errc::no_space_on_device));
    }};
}

struct DrawingPacksTest : ::testing::Test {
    QTemporaryDir folder;
    ScriptedServer server{TestCertificates::shared().loopback};
    std::shared_ptr<APIClient> client = std::make_shared<APIClient>(
        environmentOf(server), nullptr,
        APIClient::Configuration{.authorities = {TestCertificates::shared().authority}});
    std::unique_ptr<Storage> storage = std::move(*Storage::open(
        std::filesystem::path(folder.filePath("Orvi.sqlite").toStdString()), OrviModel::versions()));
    std::string language = "en";
    int64_t clock = 1'000'000;
    ResourceBundle resources{{folder.filePath("package")}};

    FileStore files(FileSystem fileSystem = FileSystem::standard()) const {
        return FileStore(folder.filePath("durable").toStdString(),
                         folder.filePath("disposable").toStdString(), std::move(fileSystem));
    }
    std::shared_ptr<DrawingPacks> packs(bool online = true, FileSystem fileSystem = FileSystem::standard()) {
        return DrawingPacks::make(
            DrawingCatalog::builtIn(),
            online ? std::optional<ReadContext>(
                         ReadContext{*client, *storage, [] { return uint64_t(1); }, [this] { return clock; }})
                   : std::nullopt,
            files(std::move(fileSystem)), [this] { return language; }, [this] { return clock; }, resources);
    }
    void package(std::string_view language, const QByteArray& bytes) {
        QDir().mkpath(folder.filePath("package"));
        QFile file(folder.filePath("package/ideas-" + QString::fromUtf8(language) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void download(std::string_view language, const QByteArray& bytes) {
        ASSERT_TRUE(files().write(bytes.toStdString(), DrawingPacks::ideasFile(language), area));
    }
    std::optional<std::string> stored(std::string_view name) {
        auto bytes = files().read(name, area);
        return bytes ? std::optional(*bytes) : std::nullopt;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> lines;
        for (const QByteArray& request : server.requests()) {
            lines.push_back(request.left(request.indexOf(" HTTP/1.1")).toStdString());
        }
        return lines;
    }
};

} // namespace

TEST_F(DrawingPacksTest, IdeasComeFromTheDownloadThenThePackageOfTheLanguageThenEnglishThenNothing) {
    auto store = packs(false);
    language = "fr";
    EXPECT_EQ(store->currentIdeas(), DrawingIdeas::none());
    package("en", ideasText("en", "a cat"));
    EXPECT_EQ(store->currentIdeas(), ideas("en", "a cat"));
    package("fr", ideasText("fr", "un chat"));
    EXPECT_EQ(store->currentIdeas(), ideas("fr", "un chat"));
    // An unreadable package file of the language falls through to English.
    package("de", "{");
    language = "de";
    EXPECT_EQ(store->currentIdeas(), ideas("en", "a cat"));

    language = "en";
    download("en", ideasText("en", "a dog"));
    store->loadDownloadedIdeas("en");
    EXPECT_EQ(store->currentIdeas(), ideas("en", "a dog"));
    // A language code never names another file.
    language = "../en";
    EXPECT_EQ(store->currentIdeas(), ideas("en", "a cat"));
}

TEST_F(DrawingPacksTest, ADownloadIsKeptForItsLanguageOrEnglishAndReadOnce) {
    download("fr", ideasText("en", "in english"));
    download("de", ideasText("it", "in italiano"));
    download("es", "not json");
    auto store = packs(false);
    int changes = 0;
    QObject::connect(store.get(), &ObservableObject::changed, [&] { ++changes; });
    for (const char* code : {"fr", "de", "es", "pt", "../x"}) {
        store->loadDownloadedIdeas(code);
    }
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(store->downloadedIdeas().size(), 1u);
    EXPECT_EQ(store->downloadedIdeas().at("fr"), ideas("en", "in english"));
    download("fr", ideasText("fr", "nouveau"));
    store->loadDownloadedIdeas("fr");
    EXPECT_EQ(store->downloadedIdeas().at("fr"), ideas("en", "in english"));
}

TEST_F(DrawingPacksTest, WithoutAServerNothingIsAskedYetADownloadShows) {
    download("en", ideasText("en", "kept"));
    auto store = packs(false);
    store->loadDownloadedIdeas("en");
    EXPECT_FALSE(run(store->refreshIdeas()));
    run(store->checkForUpdates(clock));
    EXPECT_FALSE(store->checking());
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(stored("updates.json"));
    EXPECT_EQ(store->currentIdeas(), ideas("en", "kept"));
}

TEST_F(DrawingPacksTest, ACheckDownloadsANewVersionAndIsThrottledPerLanguageForFiveMinutes) {
    auto store = packs();
    server.enqueue({ScriptedServer::answer(200, versionsText("v1")),
                    ScriptedServer::answer(200, ideasText("en", "fresh"))});
    run(store->checkForUpdates(clock));
    EXPECT_EQ(paths(), (std::vector<std::string>{"GET /api/v1/drawing/versions?language=en",
                                                 "GET /api/v1/drawing/ideas?language=en"}));
    EXPECT_EQ(store->currentIdeas(), ideas("en", "fresh"));
    EXPECT_EQ(parsed(*stored("ideas-en.json")), parsed(ideasText("en", "fresh").toStdString()));
    EXPECT_EQ(parsed(*stored("updates.json")),
              parsed(R"({"checkedAt":1000000,"checkedLanguage":"en","ideas":{"en":"v1"}})"));
    EXPECT_FALSE(store->checking());

    clock += 299'999;
    run(store->checkForUpdates(clock));
    EXPECT_EQ(paths().size(), 2u);

    // The same version again: no download, the time still recorded.
    clock += 1;
    server.enqueue(ScriptedServer::answer(200, versionsText("v1")));
    run(store->checkForUpdates(clock));
    EXPECT_EQ(paths().size(), 3u);
    EXPECT_EQ(parsed(*stored("updates.json")),
              parsed(R"({"checkedAt":1300000,"checkedLanguage":"en","ideas":{"en":"v1"}})"));

    // A clock set back makes the next check due at once.
    clock -= 10;
    server.enqueue(ScriptedServer::answer(200, versionsText("v1")));
    run(store->checkForUpdates(clock));
    EXPECT_EQ(paths().size(), 4u);

    // Another language is due at once and has no version yet.
    language = "fr";
    server.enqueue({ScriptedServer::answer(200, versionsText("v1")),
                    ScriptedServer::answer(200, ideasText("fr", "frais"))});
    run(store->checkForUpdates(clock));
    EXPECT_EQ(paths().back(), "GET /api/v1/drawing/ideas?language=fr");
    EXPECT_EQ(store->currentIdeas(), ideas("fr", "frais"));
    EXPECT_EQ(parsed(*stored("updates.json")),
              parsed(R"({"checkedAt":1299990,"checkedLanguage":"fr","ideas":{"en":"v1","fr":"v1"}})"));
}

TEST_F(DrawingPacksTest, ASecondCheckWhileOneRunsReturnsAtOnce) {
    auto store = packs();
    server.enqueue(
        {{ScriptedServer::pause(100), ScriptedServer::send(ScriptedServer::head(200, {}, 2) + "{}")}});
    auto first = store->checkForUpdates(clock);
    EXPECT_TRUE(store->checking());
    run(store->checkForUpdates(clock));
    run(std::move(first));
    EXPECT_FALSE(store->checking());
    EXPECT_EQ(paths().size(), 1u);
}

TEST_F(DrawingPacksTest, GoingWhileAnActivationsCheckWaitsEndsItWithNothingWritten) {
    auto store = packs();
    server.enqueue(
        {{ScriptedServer::pause(5000), ScriptedServer::send(ScriptedServer::head(200, {}, 2) + "{}")}});
    store->appDidBecomeActive();
    EXPECT_TRUE(store->checking());
    store.reset();
    EXPECT_FALSE(stored("updates.json"));
}

TEST_F(DrawingPacksTest, AFailedOrEmptyVersionAnswerRecordsNothing) {
    auto store = packs();
    for (const auto& reply : {ScriptedServer::answer(503, "{}"), ScriptedServer::answer(200, "null"),
                              ScriptedServer::answer(200, "[1]")}) {
        server.enqueue(reply);
        run(store->checkForUpdates(clock));
        EXPECT_FALSE(store->checking());
    }
    EXPECT_EQ(paths().size(), 3u);
    EXPECT_FALSE(stored("updates.json"));
    EXPECT_FALSE(stored("ideas-en.json"));
}

TEST_F(DrawingPacksTest, ARefusedDownloadKeepsMemoryAndFilesAsTheyWereAndStillRecordsTheCheck) {
    download("fr", ideasText("fr", "ancien"));
    language = "fr";
    const std::string oversized = std::string(R"({"schemaVersion":1,"language":"fr","ideas":{"friend":[")") +
                                  std::string(70'000, 'a') + R"("],"partner":["us"],"group":["all"]}})";
    const std::vector<ScriptedServer::Reply> refusals{
        ScriptedServer::answer(200, "{"),
        ScriptedServer::answer(200, ideasText("de", "falsch")),
        ScriptedServer::answer(
            200,
            R"({"schemaVersion":2,"language":"fr","ideas":{"friend":["a"],"partner":["b"],"group":["c"]}})"),
        ScriptedServer::answer(200, QByteArray::fromStdString(oversized)),
        ScriptedServer::answer(500, "{}"),
    };
    for (const auto& refusal : refusals) {
        auto store = packs();
        server.enqueue({ScriptedServer::answer(200, versionsText("v2")), refusal});
        run(store->checkForUpdates(clock));
        EXPECT_EQ(store->downloadedIdeas().at("fr"), ideas("fr", "ancien"));
        EXPECT_EQ(parsed(*stored("ideas-fr.json")), parsed(ideasText("fr", "ancien").toStdString()));
        EXPECT_EQ(parsed(*stored("updates.json")),
                  parsed(R"({"checkedAt":1000000,"checkedLanguage":"fr","ideas":{}})"));
        ASSERT_TRUE(files().remove("updates.json", area));
    }
}

TEST_F(DrawingPacksTest, AFailedWriteAnswersFalseAndLeavesMemoryAlone) {
    auto store = packs(true, refusingDisk());
    int changes = 0;
    QObject::connect(store.get(), &ObservableObject::changed, [&] { ++changes; });
    server.enqueue({ScriptedServer::answer(200, versionsText("v1")),
                    ScriptedServer::answer(200, ideasText("en", "lost"))});
    run(store->checkForUpdates(clock));
    EXPECT_TRUE(store->downloadedIdeas().empty());
    EXPECT_FALSE(stored("updates.json"));
    EXPECT_EQ(changes, 2); // checking on and off
    server.enqueue(ScriptedServer::answer(200, ideasText("en", "lost")));
    EXPECT_FALSE(run(store->refreshIdeas()));
    EXPECT_TRUE(store->downloadedIdeas().empty());
}

TEST_F(DrawingPacksTest, BecomingActiveStartsACheckWithTheStoresClock) {
    auto store = packs();
    clock = 42;
    server.enqueue(ScriptedServer::answer(200, "null"));
    store->appDidBecomeActive();
    EXPECT_TRUE(store->checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->checking(); }, 5000));
    EXPECT_EQ(paths(), std::vector<std::string>{"GET /api/v1/drawing/versions?language=en"});
}

} // namespace orvi
