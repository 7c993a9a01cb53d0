#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"

#include <QImage>

using namespace orvi;
using namespace orvi::testing;

namespace {


} // namespace

TEST_F(StickerLibraryTest, TheIndexIsOneCompactArrayInFieldOrderWithoutAnAbsentMediaID) {
    EXPECT_TRUE(entries().empty());
    writeIndex({{.id = "a", .mediaID = "m-1", .width = 30, .height = 20, .createdAt = 5, .pending = true},
                {.id = "b", .createdAt = -1, .deleted = true}});
    EXPECT_EQ(indexFile(), R"([{"id":"a","mediaID":"m-1","width":30,"height":20,"createdAt":5,"deleted":false,)"
                           R"("pending":true},{"id":"b","width":1,"height":1,"createdAt":-1,"deleted":true,)"
                           R"("pending":false}])");
}

TEST_F(StickerLibraryTest, TheListingHidesDeletedStickersNewestFirstWhileTheFileKeepsItsOrder) {
    // Removing from an empty library writes nothing.
    EXPECT_TRUE(remove("nothing"));
    EXPECT_EQ(indexFile(), std::nullopt);

    const auto first = added(1000);
    EXPECT_EQ(first.mediaID, std::nullopt);
    EXPECT_TRUE(first.pending);
    EXPECT_FALSE(first.deleted);
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_TRUE(files.exists(first.id + ".png", libraryArea));
    const auto third = added(3000);
    const auto second = added(2000);
    const auto tie = added(2000);
    auto ids = [](const StickerLibraryStore::Entries& list) {
        std::vector<std::string> ids;
        for (const auto& entry : list) {
            ids.push_back(entry.id);
        }
        return ids;
    };
    EXPECT_EQ(ids(entries()), (std::vector{third.id, second.id, tie.id, first.id}));
    EXPECT_EQ(ids(index()), (std::vector{first.id, third.id, second.id, tie.id}));

    ASSERT_TRUE(remove(third.id));
    EXPECT_EQ(ids(entries()), (std::vector{second.id, tie.id, first.id}));
    EXPECT_TRUE(index()[1].deleted && index()[1].pending);
    EXPECT_TRUE(files.exists(third.id + ".png", libraryArea));
    EXPECT_EQ(domainError(pngData(third.id).error()), DomainError::malformed());
    EXPECT_EQ(domainError(pngData("never").error()), DomainError::malformed());

    const auto before = indexFile();
    EXPECT_TRUE(remove("unknown"));
    EXPECT_EQ(indexFile(), before);
}

TEST_F(StickerLibraryTest, AnAddedPictureIsNormalisedOnceAndWhatCannotBeIsMalformed) {
    const auto entry = added(1000, solidPNG(3000, 2000, 0x80FF0000));
    EXPECT_EQ(entry.width, 1024);
    EXPECT_EQ(entry.height, 683);
    const auto png = pngData(entry.id);
    ASSERT_TRUE(png);
    const auto decoded = QImage::fromData(QByteArray::fromStdString(*png), "PNG");
    EXPECT_EQ(decoded.size(), QSize(1024, 683));
    EXPECT_EQ(qAlpha(decoded.pixel(10, 10)), 0x80); // transparency kept

    const auto before = indexFile();
    EXPECT_EQ(domainError(add("not a picture").error()), DomainError::malformed());
    EXPECT_EQ(indexFile(), before);
}

TEST_F(StickerLibraryTest, AFailedIndexWriteAfterAnAddTakesTheNewPictureAway) {
    const FileStore refusingIndex(files.durableRoot(), files.disposableRoot(),
                                  FileSystem{[](std::string_view bytes, const auto& staged, const auto& target)
                                                 -> std::expected<void, std::error_code> {
                                      if (target.filename() == StickerLibraryStore::indexName) {
                                          return std::unexpected(std::make_error_code(std::errc::no_space_on_device));
                                      }
                                      return FileSystem::standard().write(bytes, staged, target);
                                  }});
    StickerLibraryStore failing(libraryContext(), *media, refusingIndex);
    EXPECT_EQ(domainError([&] {
        auto png = solidPNG(20, 20);
        return await(failing.add(std::move(png)));
    }().error()), DomainError::storage());
    const auto folder = files.directory(libraryArea);
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(file.is_directory()) << file.path(); // the staging folder at most
    }
}

TEST_F(StickerLibraryTest, AnIndexThatDoesNotDecodeIsSetAsideAndTheLibraryStartsAgain) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string entry = R"("id":"a","width":1,"height":1,"deleted":false,"pending":false)";
    for (const auto& [name, bytes] :
         {Case{"no createdAt", "[{" + entry + "}]"}, Case{"mistyped width", R"([{"id":"a","width":"1","height":1,"createdAt":1,"deleted":false,"pending":false}])"},
          Case{"boolean as number", R"([{"id":"a","width":1,"height":1,"createdAt":1,"deleted":0,"pending":false}])"},
          Case{"not an array", R"({"id":"a"})"}, Case{"not JSON", "[{"}}) {
        ASSERT_TRUE(files.write(bytes, StickerLibraryStore::indexName, libraryArea));
        EXPECT_TRUE(entries().empty()) << name;
        EXPECT_EQ(files.read(StickerLibraryStore::corruptIndexName, libraryArea), bytes) << name;
        EXPECT_EQ(indexFile(), std::nullopt) << name;
    }
    // A key of its own is ignored.
    ASSERT_TRUE(files.write("[{" + entry + R"(,"createdAt":7,"tag":"x"}])", StickerLibraryStore::indexName,
                            libraryArea));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].createdAt, 7);
}

TEST_F(StickerLibraryTest, APictureLearntFromTheServerIsFetchedOnceAndThenReadLocally) {
    const auto png = solidPNG(16, 16, 0x8000FF00);
    writeIndex({{.id = "from-server", .mediaID = uploaded(png), .createdAt = 1}});
    media->cache().remove(*index()[0].mediaID);
    EXPECT_EQ(pngData("from-server"), png);
    EXPECT_EQ(files.read("from-server.png", libraryArea), png);

    // Without a picture and without a media object there is nothing to show.
    writeIndex({{.id = "lost", .createdAt = 1}});
    EXPECT_EQ(domainError(pngData("lost").error()), DomainError::storage());
}

TEST_F(StickerLibraryTest, ASessionChangeDuringAFetchWritesNoPicture) {
    const auto png = solidPNG(16, 16);
    const auto mediaId = uploaded(png);
    media->cache().remove(mediaId);
    writeIndex({{.id = "s", .mediaID = mediaId, .createdAt = 1}});
    const auto held = hold("GET", "/api/v1/media/*/download");
    std::string id = "s";
    auto fetching = library.pngData(std::move(id));
    waitUntilHeld(held);
    ++generation;
    release(held);
    const auto fetched = await(std::move(fetching));
    ASSERT_FALSE(fetched);
    EXPECT_TRUE(std::holds_alternative<CancellationError>(fetched.error()));
    EXPECT_FALSE(files.exists("s.png", libraryArea));
}

TEST_F(StickerLibraryTest, HostileIdsNeverBecomePathsOutsideTheArea) {
    const auto mediaId = uploaded(solidPNG(4, 4));
    StickerLibraryStore::Entries hostile;
    for (const auto& id : {std::string("../x"), std::string("a/b"), std::string(""), std::string(300, 'a')}) {
        hostile.push_back({.id = id, .mediaID = mediaId, .createdAt = 1});
    }
    writeIndex(hostile);
    for (const auto& entry : hostile) {
        EXPECT_EQ(domainError(pngData(entry.id).error()), DomainError::storage()) << entry.id;
    }
    EXPECT_FALSE(std::filesystem::exists(files.durableRoot() / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(files.directory(libraryArea) / "a"));
}
