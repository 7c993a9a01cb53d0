#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Media/DownloadCoalescer.h"
#include "Orvi/Media/HexDigest.h"
#include "Orvi/Media/MediaCache.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace orvi;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

class MediaCacheTest : public ::testing::Test {
  protected:
    fs::path root() const { return fs::path(folder.path().toStdString()); }
    void overwrite(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    QTemporaryDir folder;
    FileStore files{root() / "durable", root() / "disposable"};
    MediaCache cache{files, 100, 50};
};

} // namespace

TEST(HexDigest, IsLowerCaseSHA256) {
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(MediaCacheTest, AFileIsHandedOutOnlyWhileItMatchesItsSideFile) {
    EXPECT_EQ(MediaCache::area("revision-r-delta"), FileStore::Area::media);
    EXPECT_EQ(MediaCache::area("revision-r-overlay"), FileStore::Area::previews);
    EXPECT_EQ(MediaCache::area("note-n-composite"), FileStore::Area::previews);

    cache.store("picture", "media-1");
    const auto file = cache.verifiedFile("media-1");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->parent_path(), files.directory(FileStore::Area::media));
    EXPECT_EQ(cache.verify("media-1", sha256Hex("other")), std::nullopt);
    // A mismatch deletes the file and its side file.
    EXPECT_FALSE(fs::exists(*file));
    EXPECT_FALSE(files.exists("media-1.sha256", FileStore::Area::media));

    // A side file in upper case with a line end still verifies; a file without one is left alone.
    ASSERT_TRUE(files.write("bytes", "upper", FileStore::Area::media));
    ASSERT_TRUE(files.write(QString::fromStdString(sha256Hex("bytes")).toUpper().toStdString() + "\n",
                            "upper.sha256", FileStore::Area::media));
    EXPECT_TRUE(cache.verifiedFile("upper"));
    ASSERT_TRUE(files.write("bare", "bare", FileStore::Area::media));
    EXPECT_EQ(cache.verifiedFile("bare"), std::nullopt);
    EXPECT_TRUE(files.exists("bare", FileStore::Area::media));

    // A file changed behind the cache's back after a verification is hashed again.
    cache.store("first", "changing");
    const auto verified = cache.verifiedFile("changing");
    ASSERT_TRUE(verified);
    overwrite(*verified, "later, and longer");
    EXPECT_EQ(cache.verifiedFile("changing"), std::nullopt);
    EXPECT_EQ(cache.verifiedFile("../escape"), std::nullopt);
}

TEST_F(MediaCacheTest, AnInstalledDownloadMovesInFromAnotherFolderWithItsDigest) {
    const auto download = root() / "elsewhere" / "download";
    fs::create_directories(download.parent_path());
    overwrite(download, "downloaded");
    const auto installed = cache.install(download, "media-2", std::nullopt);
    ASSERT_TRUE(installed);
    EXPECT_FALSE(fs::exists(download));
    EXPECT_EQ(*files.read("media-2.sha256", FileStore::Area::media), sha256Hex("downloaded"));
    EXPECT_EQ(cache.verifiedFile("media-2"), *installed);

    overwrite(download, "again");
    EXPECT_FALSE(cache.install(download, "bad/name", std::nullopt));
    EXPECT_FALSE(fs::exists(download));
}

TEST_F(MediaCacheTest, PreviewsOverTheHighMarkAreTrimmedOldestFirstToTheLowMarkSparingTheProtected) {
    cache.store(std::string(40, 'a'), "revision-a-composite");
    cache.store(std::string(40, 'b'), "revision-b-overlay");
    cache.store(std::string(20, 'c'), "note-c-composite");
    cache.store(std::string(10, 'm'), "media-not-a-preview");
    const auto base = fs::file_time_type::clock::now();
    fs::last_write_time(files.directory(FileStore::Area::previews) / "revision-a-composite",
                        base - std::chrono::hours(3));
    fs::last_write_time(files.directory(FileStore::Area::previews) / "revision-b-overlay",
                        base - std::chrono::hours(2));
    fs::last_write_time(files.directory(FileStore::Area::previews) / "note-c-composite",
                        base - std::chrono::hours(1));
    EXPECT_EQ(cache.previewFiles().size(), 3u);
    // 100 bytes is not over the mark.
    EXPECT_TRUE(cache.trim({}).empty());
    cache.store(std::string(1, 'd'), "revision-d-composite");
    EXPECT_EQ(cache.trim({"revision-a-composite"}),
              (std::vector<std::string>{"revision-b-overlay", "note-c-composite"}));
    cache.store(std::string(80, 'e'), "revision-e-composite");
    EXPECT_TRUE(cache.trim({"revision-a-composite", "revision-d-composite", "revision-e-composite"}).empty());
    EXPECT_TRUE(cache.verifiedFile("media-not-a-preview"));
}

namespace {

QCoro::Task<DownloadCoalescer::Result> fetchHeld(int& calls, Latch& release) {
    ++calls;
    co_await release.wait();
    co_return DownloadCoalescer::Result(fs::path("/fetched"));
}

} // namespace

TEST(DownloadCoalescer, ConcurrentRequestsForOneKeyShareOneFetch) {
    DownloadCoalescer coalescer;
    Latch release;
    int calls = 0;
    DownloadCoalescer::Operation operation = [&](CancellationToken) { return fetchHeld(calls, release); };
    auto first = coalescer.run("key", operation, {});
    auto second = coalescer.run("key", operation, {});
    EXPECT_TRUE(coalescer.isRunning("key"));
    QMetaObject::invokeMethod(
        &release, [&release] { release.open(); }, Qt::QueuedConnection);
    EXPECT_EQ(*QCoro::waitFor(std::move(first)), fs::path("/fetched"));
    EXPECT_EQ(*QCoro::waitFor(std::move(second)), fs::path("/fetched"));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(coalescer.isRunning("key"));
}

// A waiter whose owner goes stops at once, cancelled; the fetch goes on for the one still waiting.
TEST(DownloadCoalescer, AWaiterWhoseOwnerGoesStopsAtOnceAndTheFetchGoesOnForTheOthers) {
    DownloadCoalescer coalescer;
    Latch release;
    // Only a wait that does not end on its token sees this.
    QTimer::singleShot(10s, &release, &Latch::open);
    int calls = 0;
    DownloadCoalescer::Operation operation = [&](CancellationToken) { return fetchHeld(calls, release); };
    const auto await = [](QCoro::Task<DownloadCoalescer::Result> waiting,
                          std::optional<DownloadCoalescer::Result>& into) -> QCoro::Task<> {
        into = co_await std::move(waiting);
    };
    std::optional<DownloadCoalescer::Result> gone, stayed;
    TaskScope others;
    {
        TaskScope owner;
        owner.start(await(coalescer.run("key", operation, owner.token()), gone));
        others.start(await(coalescer.run("key", operation, others.token()), stayed));
    }
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::unexpected(NoteFailure(CancellationError{})));
    EXPECT_TRUE(coalescer.isRunning("key"));
    EXPECT_FALSE(stayed);
    release.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed.has_value(); }, 5000));
    EXPECT_EQ(**stayed, fs::path("/fetched"));
    EXPECT_EQ(calls, 1);
}
