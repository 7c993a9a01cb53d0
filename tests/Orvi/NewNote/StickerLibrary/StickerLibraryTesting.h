#pragma once

#include "Orvi/API/Bodies/StickerBodies.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QTest>

#include <filesystem>
#include <span>

namespace orvi::testing {

inline constexpr auto libraryArea = FileStore::Area::stickerLibrary;

// Alice's sticker library on a real file store, against the development backend, on a clock the
// test sets.
class StickerLibraryTest : public NotesTest {
  protected:
    ReadContext libraryContext() {
        return {*api, *storage, [this] { return generation; }, [this] { return clock; }};
    }
    // The store's operations with named arguments, as coroutine calls need them.
    NoteResult<void> add(std::string image) { return await(library.add(std::move(image))); }
    NoteResult<void> remove(std::string id) { return await(library.remove(std::move(id))); }
    NoteResult<std::string> pngData(std::string id) { return await(library.pngData(std::move(id))); }
    StickerLibraryStore::Entries entries() { return await(library.entries()).value(); }
    StickerLibraryStore::Entries index() { return await(library.readIndex()).value(); }
    std::optional<std::string> indexFile() const {
        auto bytes = files.read(StickerLibraryStore::indexName, libraryArea);
        return bytes ? std::optional(*bytes) : std::nullopt;
    }
    void writeIndex(StickerLibraryStore::Entries entries) {
        ASSERT_TRUE(await(library.writeIndex(std::move(entries))));
    }
    SavedStickerEntry added(int64_t at = 1000, const std::string& png = solidPNG(30, 20, 0x80FF0000)) {
        clock = at;
        const auto before = index().size();
        EXPECT_TRUE(add(png));
        const auto now = index();
        EXPECT_EQ(now.size(), before + 1);
        return now.back();
    }
    // A media object of Alice's that holds a sticker picture, declared with its own size.
    std::string uploaded(const std::string& png) {
        auto folder = files.disposableRoot() / "test-uploads";
        const auto size =
            MediaPolicy::dimensions(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
        EXPECT_TRUE(size);
        auto id = await(
            media->upload(png, size ? size->width : 1, size ? size->height : 1, std::move(folder), false));
        EXPECT_TRUE(id);
        return id.value_or("");
    }
    // The sticker as another device of Alice's saves it.
    void savedElsewhere(const std::string& id, const std::string& mediaId) {
        EXPECT_EQ(
            server.sendAs(alice, "PUT", "api/v1/me/stickers/" + id, R"({"mediaId":")" + mediaId + R"("})")
                .status,
            200);
    }
    // Every page of the server's list, in its order.
    api::StickerLibraryPageDTO serverList() {
        api::StickerLibraryPageDTO whole;
        std::optional<std::string> cursor;
        do {
            const auto page =
                server.sendAs(alice, "GET", "api/v1/me/stickers" + (cursor ? "?cursor=" + *cursor : ""))
                    .as<api::StickerLibraryPageDTO>();
            whole.stickers.insert(whole.stickers.end(), page.stickers.begin(), page.stickers.end());
            cursor = page.nextCursor;
        } while (cursor);
        return whole;
    }
    size_t hits(const std::string& rule) {
        return api::decode<devserver::FaultRuleDTO>(server.control("GET", "faults/" + rule).body)
            .value_or(devserver::FaultRuleDTO{})
            .hits.size();
    }
    // Holds the next request of the method to the path until `release`.
    std::string hold(const std::string& method, const std::string& path) {
        return server.addFault(R"({"method":")" + method + R"(","path":")" + path + R"(","action":"HOLD"})");
    }
    void waitUntilHeld(const std::string& rule) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return hits(rule) > 0; }));
    }
    void release(const std::string& rule) {
        EXPECT_EQ(server.control("POST", "faults/" + rule + "/release").status, 204);
    }

    int64_t clock = 1000;
    StickerLibraryStore library{libraryContext(), *media, files};
};

} // namespace orvi::testing
