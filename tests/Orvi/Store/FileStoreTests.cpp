#include "Orvi/Store/FileStore.h"

#include "OrviCore/Support/AtomicFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

using namespace orvi;
namespace fs = std::filesystem;
using Area = FileStore::Area;

namespace {

class FileStoreTest : public ::testing::Test {
  protected:
    fs::path base() const { return temporary.path().toStdString(); }
    FileStore store(FileSystem fileSystem = FileSystem::standard()) const {
        return FileStore(base() / "data" / "Orvi", base() / "cache" / "Orvi", std::move(fileSystem));
    }
    std::vector<std::string> stagedFiles(Area area) const {
        std::vector<std::string> names;
        const fs::path staging = store().directory(area) / ".staging";
        if (fs::exists(staging)) {
            for (const auto& entry : fs::directory_iterator(staging)) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    QTemporaryDir temporary;
};

// Creates the staged file, then writes the bytes where a full disk refuses them.
FileSystem fullDisk() {
    return {[](std::string_view bytes, const fs::path& staged,
               const fs::path&) -> std::expected<void, std::error_code> {
        std::ofstream(staged) << "partial";
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        const ssize_t written = ::write(full, bytes.data(), bytes.size());
        const int error = errno;
        ::close(full);
        if (written < 0) {
            return std::unexpected(std::error_code(error, std::generic_category()));
        }
        return {};
    }};
}

std::string repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t index = 0; index < times; ++index) {
        text += piece;
    }
    return text;
}

} // namespace

TEST_F(FileStoreTest, NamesFollowTheRules) {
    const std::string invalid[] = {
        "",
        repeated("a", 201),
        "a/b",
        "a\\b",
        ".",
        "..",
        ".hidden",
        std::string("a\0b", 3),
        // 128 characters, but 256 bytes: too long for the file system.
        repeated("\xc3\xa9", 128),
    };
    for (const auto& name : invalid) {
        EXPECT_EQ(store().url(name, Area::photos).error(), StorageError{StorageError::InvalidName{name}})
            << name;
        EXPECT_FALSE(store().exists(name, Area::photos));
        EXPECT_EQ(store().write("x", name, Area::photos).error(),
                  StorageError{StorageError::InvalidName{name}});
    }
    EXPECT_FALSE(fs::exists(base() / "data"));
    // 200 characters, however many bytes each takes.
    for (const auto& name : {repeated("a", 200), repeated("e\xcc\x81", 80), std::string("photo.jpg")}) {
        EXPECT_EQ(store().url(name, Area::photos), store().directory(Area::photos) / name);
    }
}

TEST_F(FileStoreTest, AWriteCreatesTheFoldersAndReplacesTheFileInOneStep) {
    ASSERT_TRUE(store().write("first", "session.json", Area::account));
    ASSERT_TRUE(store().write("second", "session.json", Area::account));
    EXPECT_EQ(store().read("session.json", Area::account), "second");
    EXPECT_TRUE(stagedFiles(Area::account).empty());
    for (const auto& root : {store().durableRoot(), store().disposableRoot()}) {
        EXPECT_TRUE(fs::exists(root / "CACHEDIR.TAG")) << root;
        EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    EXPECT_EQ(fs::status(store().directory(Area::account) / "session.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(store().directory(Area::previews), base() / "cache" / "Orvi" / "previews");
    EXPECT_EQ(store().directory(Area::stickerLibrary), base() / "data" / "Orvi" / "stickerLibrary");
}

TEST_F(FileStoreTest, AFullDiskKeepsTheOldFileAndLeavesNoStagedFile) {
    ASSERT_TRUE(store().write("old", "picture.png", Area::photos));
    EXPECT_EQ(store(fullDisk()).write("new", "picture.png", Area::photos).error(), StorageError::diskFull());
    EXPECT_EQ(store().read("picture.png", Area::photos), "old");
    EXPECT_TRUE(stagedFiles(Area::photos).empty());
}

TEST_F(FileStoreTest, ReadingRemovingAndClearing) {
    EXPECT_EQ(store().read("session.json", Area::account).error(),
              StorageError{StorageError::FileMissing{"account/session.json"}});
    EXPECT_TRUE(store().remove("never-written", Area::media));
    ASSERT_TRUE(store().write("bytes", "a", Area::media));
    ASSERT_TRUE(store().write("bytes", "b", Area::drafts));
    EXPECT_TRUE(store().exists("a", Area::media));
    ASSERT_TRUE(store().remove("a", Area::media));
    EXPECT_FALSE(store().exists("a", Area::media));
    ASSERT_TRUE(store().clear(Area::drafts));
    EXPECT_FALSE(fs::exists(store().directory(Area::drafts)));
    EXPECT_TRUE(store().clear(Area::drafts));
    EXPECT_FALSE(store().removeFile(store().directory(Area::media) / "a"));
}

TEST_F(FileStoreTest, ClearingTheStagingFoldersRemovesLeftoversOfInterruptedWrites) {
    ASSERT_TRUE(store().write("kept", "file", Area::stickers));
    const fs::path leftover =
        store().directory(Area::stickers) / ".staging" / "0E9A4E5C-1F5B-4C56-9C1B-7C1B2C3D4E5F";
    std::ofstream(leftover) << "half";
    store().clearStaging();
    EXPECT_FALSE(fs::exists(leftover.parent_path()));
    EXPECT_EQ(store().read("file", Area::stickers), "kept");
}
