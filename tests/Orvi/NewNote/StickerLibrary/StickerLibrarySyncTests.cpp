#include "tests/Orvi/API/APITesting.h"
#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"
#include "tests/Support/TestCertificates.h"

#include <algorithm>

using namespace orvi;
using namespace orvi::testing;

namespace {

std::optional<api::SavedStickerDTO> listed(const api::StickerLibraryPageDTO& page, const std::string& id) {
    const auto found = std::ranges::find(page.stickers, id, &api::SavedStickerDTO::stickerId);
    return found == page.stickers.end() ? std::nullopt : std::optional(*found);
}
bool deletedIn(const api::StickerLibraryPageDTO& page, const std::string& id) {
    const auto found = listed(page, id);
    return found && found->deletedAt;
}

// The library against a loopback server that answers what the test scripts, for what the
// development backend never says.
class ScriptedStickerLibraryTest : public StickerLibraryTest {
  protected:
    ScriptedStickerLibraryTest() {
        for (int grant = 0; grant < 8; ++grant) {
            authorizer->grants.push_back(RequestGrant{"token", "device", 1});
        }
    }
    static ScriptedServer::Reply json(std::string body) {
        return ScriptedServer::answer(200, QByteArray::fromStdString(body),
                                      {{"Content-Type", "application/json"}});
    }
    std::vector<std::string> requestLines() const {
        std::vector<std::string> lines;
        for (const auto& request : scripted.requests()) {
            lines.push_back(request.left(request.indexOf('\r')).toStdString());
        }
        return lines;
    }

    ScriptedServer scripted{TestCertificates::shared().loopback};
    std::shared_ptr<ScriptedAuthorizer> authorizer = std::make_shared<ScriptedAuthorizer>();
    APIClient scriptedAPI{environmentOf(scripted), authorizer,
                          APIClient::Configuration{.authorities = {TestCertificates::shared().authority}}};
    StickerLibraryStore scriptedLibrary{
        ReadContext{scriptedAPI, *storage, [this] { return generation; }, [this] { return clock; }}, *media,
        files};
};

} // namespace

TEST_F(StickerLibraryTest, APassUploadsSavesAndSettlesWhatWasAddedHereAndAFailureKeepsItPending) {
    const auto sticker = added();
    const auto refused =
        server.addFault(R"({"method":"PUT","path":"/api/v1/me/stickers/*","action":"STATUS","status":503})");
    ASSERT_FALSE(await(library.sync()));
    EXPECT_EQ(hits(refused), 1u);
    // The upload went through and is recorded; the save is what is left.
    ASSERT_TRUE(index()[0].mediaID);
    EXPECT_TRUE(index()[0].pending);
    EXPECT_EQ(listed(serverList(), sticker.id), std::nullopt);

    clearFaults();
    ASSERT_TRUE(await(library.sync()));
    EXPECT_FALSE(index()[0].pending);
    const auto saved = listed(serverList(), sticker.id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mediaId, index()[0].mediaID);
    EXPECT_FALSE(library.isSyncing());
}

TEST_F(StickerLibraryTest, TwoCallersShareOnePassAndItsOutcome) {
    const auto held = hold("GET", "/api/v1/me/stickers");
    auto first = library.sync();
    auto second = library.sync();
    waitUntilHeld(held);
    EXPECT_TRUE(library.isSyncing());
    release(held);
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_TRUE(await(std::move(second)));
    EXPECT_EQ(hits(held), 1u);
    EXPECT_FALSE(library.isSyncing());

    const auto failing =
        server.addFault(R"({"method":"GET","path":"/api/v1/me/stickers","action":"STATUS","status":503})");
    auto one = library.sync();
    auto other = library.sync();
    const auto a = await(std::move(one));
    const auto b = await(std::move(other));
    ASSERT_FALSE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hits(failing), 1u);
}

TEST_F(StickerLibraryTest, RemovalsAreSentOrSettledWithoutACall) {
    // Never uploaded: settled here alone.
    const auto local = added(1000);
    ASSERT_TRUE(remove(local.id));
    // Saved on the server, then removed here.
    const auto mediaId = uploaded(solidPNG(8, 8));
    savedElsewhere("kept-then-removed", mediaId);
    ASSERT_TRUE(await(library.sync()));
    ASSERT_TRUE(remove("kept-then-removed"));
    // Unknown to the server (404): as removed as it gets.
    writeIndex([&] {
        auto list = index();
        list.push_back(
            {.id = "unknown-there", .mediaID = mediaId, .createdAt = 1, .deleted = true, .pending = true});
        return list;
    }());
    const auto deletes =
        server.addFault(R"({"method":"DELETE","path":"/api/v1/me/stickers/*","action":"DELAY",)"
                        R"("delayMilliseconds":0,"count":10})");
    ASSERT_TRUE(await(library.sync()));
    EXPECT_EQ(hits(deletes), 2u);
    for (const auto& entry : index()) {
        EXPECT_TRUE(entry.deleted) << entry.id;
        EXPECT_FALSE(entry.pending) << entry.id;
    }
    EXPECT_TRUE(deletedIn(serverList(), "kept-then-removed"));
}

TEST_F(StickerLibraryTest, AStickerDeletedWhileItsPictureGoesUpIsNotSavedAndIsRemovedNextPass) {
    const auto sticker = added();
    const auto held = hold("POST", "/api/v1/media");
    auto pass = library.sync();
    waitUntilHeld(held);
    ASSERT_TRUE(remove(sticker.id));
    release(held);
    ASSERT_TRUE(await(std::move(pass)));
    EXPECT_TRUE(index()[0].mediaID);
    EXPECT_TRUE(index()[0].deleted && index()[0].pending);
    EXPECT_EQ(listed(serverList(), sticker.id), std::nullopt);

    ASSERT_TRUE(await(library.sync()));
    EXPECT_FALSE(index()[0].pending);
}

TEST_F(StickerLibraryTest, AStickerWithNeitherPictureNorUploadIsSettledAsGoneAndTheRestStillGoOut) {
    const auto lost = added(1000);
    const auto kept = added(2000);
    ASSERT_TRUE(files.remove(lost.id + ".png", libraryArea));
    ASSERT_TRUE(await(library.sync()));
    EXPECT_TRUE(index()[0].deleted);
    EXPECT_FALSE(index()[0].pending);
    EXPECT_FALSE(index()[1].pending);
    EXPECT_EQ(listed(serverList(), lost.id), std::nullopt);
    EXPECT_TRUE(listed(serverList(), kept.id));
}

TEST_F(StickerLibraryTest, TheServersListIsTakenInPageByPageAndLocalChangesWin) {
    const auto mediaId = uploaded(solidPNG(8, 8));
    for (int each = 0; each < 52; ++each) {
        savedElsewhere("s" + std::to_string(each), mediaId);
    }
    // A settled sticker that the server then removes.
    writeIndex({{.id = "s1", .mediaID = mediaId, .width = 8, .height = 8, .createdAt = 6}});
    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/me/stickers/s1").status, 204);
    const auto listing = server.addFault(R"({"method":"GET","path":"/api/v1/me/stickers","action":"DELAY",)"
                                         R"("delayMilliseconds":0,"count":10})");
    ASSERT_TRUE(await(library.sync()));
    EXPECT_EQ(hits(listing), 2u); // the second page after the first one's cursor
    auto now = index();
    ASSERT_EQ(now.size(), 52u);
    EXPECT_EQ(now[0].width, 8); // kept what it knew
    EXPECT_TRUE(now[0].deleted);
    EXPECT_EQ(now[1].id, "s0");
    EXPECT_EQ(now[1].width, 1);
    EXPECT_EQ(now[1].mediaID, mediaId);
    EXPECT_FALSE(now[1].pending);
    EXPECT_EQ(entries().size(), 51u);
    clearFaults();

    // A removal made here while the list comes in outlives what the list says.
    const auto held = hold("GET", "/api/v1/me/stickers");
    auto pass = library.sync();
    waitUntilHeld(held);
    ASSERT_TRUE(remove("s5"));
    release(held);
    ASSERT_TRUE(await(std::move(pass)));
    const auto afterwards = index();
    const auto s5 = std::ranges::find(afterwards, "s5", &SavedStickerEntry::id);
    ASSERT_NE(s5, afterwards.end());
    EXPECT_TRUE(s5->deleted && s5->pending);

    // Saved again elsewhere, it shows again; a learnt picture comes on first use.
    savedElsewhere("s1", mediaId);
    ASSERT_TRUE(await(library.sync()));
    EXPECT_FALSE(index()[0].deleted);
    EXPECT_TRUE(deletedIn(serverList(), "s5"));
    EXPECT_TRUE(pngData("s2"));
    EXPECT_TRUE(files.exists("s2.png", libraryArea));
}

TEST_F(StickerLibraryTest, ASessionChangeEndsThePassBeforeItsNextWrite) {
    savedElsewhere("theirs", uploaded(solidPNG(8, 8)));
    const auto held = hold("GET", "/api/v1/me/stickers");
    auto pass = library.sync();
    waitUntilHeld(held);
    ++generation;
    release(held);
    const auto ended = await(std::move(pass));
    ASSERT_FALSE(ended);
    EXPECT_TRUE(std::holds_alternative<CancellationError>(ended.error()));
    EXPECT_EQ(indexFile(), std::nullopt);
}

TEST_F(StickerLibraryTest, ACorruptIndexIsSetAsideAndThePassBringsTheServersStickersBack) {
    savedElsewhere("theirs", uploaded(solidPNG(8, 8)));
    ASSERT_TRUE(files.write("not json", StickerLibraryStore::indexName, libraryArea));
    ASSERT_TRUE(await(library.sync()));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].id, "theirs");
    EXPECT_EQ(files.read(StickerLibraryStore::corruptIndexName, libraryArea), "not json");
}

TEST_F(ScriptedStickerLibraryTest, ASaveAnsweredAsDeletedLeavesTheStickerDeletedAndSettled) {
    ASSERT_TRUE(await(scriptedLibrary.writeIndex(
        {{.id = "s", .mediaID = "m", .width = 4, .height = 4, .createdAt = 1, .pending = true}})));
    scripted.enqueue(
        {json(R"({"stickerId":"s","mediaId":"m","createdAt":1,"deletedAt":5})"), json(R"({"stickers":[]})")});
    ASSERT_TRUE(await(scriptedLibrary.sync()));
    const auto now = await(scriptedLibrary.readIndex()).value();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now[0].deleted);
    EXPECT_FALSE(now[0].pending);
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"PUT /api/v1/me/stickers/s HTTP/1.1",
                                                        "GET /api/v1/me/stickers HTTP/1.1"}));
}

TEST_F(ScriptedStickerLibraryTest, ACursorHandedOutTwiceEndsThePassAsMalformed) {
    scripted.enqueue({json(R"({"stickers":[],"nextCursor":"a"})"),
                      json(R"({"stickers":[],"nextCursor":"b"})"),
                      json(R"({"stickers":[],"nextCursor":"a"})")});
    const auto ended = await(scriptedLibrary.sync());
    ASSERT_FALSE(ended);
    EXPECT_EQ(domainError(ended.error()), DomainError::malformed());
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"GET /api/v1/me/stickers HTTP/1.1",
                                                        "GET /api/v1/me/stickers?cursor=a HTTP/1.1",
                                                        "GET /api/v1/me/stickers?cursor=b HTTP/1.1"}));
}

TEST_F(ScriptedStickerLibraryTest, ASessionChangeBetweenPagesKeepsTheFirstPageAndWritesNothingOfTheNext) {
    scripted.enqueue(
        json(R"({"stickers":[{"stickerId":"first","mediaId":"m1","createdAt":1}],"nextCursor":"a"})"));
    // The second page waits long enough for the session to change under it.
    auto second = json(R"({"stickers":[{"stickerId":"second","mediaId":"m2","createdAt":2}]})");
    second.insert(second.begin(), ScriptedServer::pause(400));
    scripted.enqueue(std::move(second));
    auto pass = scriptedLibrary.sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.requests().size() == 2; }));
    ++generation;
    const auto ended = await(std::move(pass));
    ASSERT_FALSE(ended);
    EXPECT_TRUE(std::holds_alternative<CancellationError>(ended.error()));
    const auto now = await(scriptedLibrary.readIndex()).value();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].id, "first");
}
