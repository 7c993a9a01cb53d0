#include "Orvi/Media/HexDigest.h"
#include "Orvi/Media/PhotoStore.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace orvi;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

class PhotoStoreTest : public ::testing::Test {
  protected:
    fs::path root() const { return fs::path(folder.path().toStdString()); }
    std::vector<std::string> photoFiles() const {
        std::vector<std::string> names;
        if (fs::exists(files.directory(FileStore::Area::photos))) {
            for (const auto& entry : fs::directory_iterator(files.directory(FileStore::Area::photos))) {
                if (entry.is_regular_file()) {
                    names.push_back(entry.path().filename().string());
                }
            }
        }
        std::ranges::sort(names);
        return names;
    }
    CanvasPhoto stored(int width = 400, int height = 300) {
        auto photo = photos.store(encoded(width, height, "JPG"));
        EXPECT_TRUE(photo);
        return *photo;
    }

    QTemporaryDir folder;
    FileStore files{root() / "durable", root() / "disposable"};
    PhotoStore photos{files, MediaCache(files)};
};

} // namespace

TEST_F(PhotoStoreTest, AStoredPhotoIsAnUprightJPEGWithinTheLongEdgeUnderAFreshLowerCaseID) {
    struct Case {
        int width, height;
        int64_t storedWidth, storedHeight;
    };
    for (const auto& [width, height, storedWidth, storedHeight] :
         {Case{4000, 3000, 2048, 1536}, Case{1000, 800, 1000, 800}, Case{600, 900, 600, 900}}) {
        const auto photo = photos.store(encoded(width, height, "PNG"));
        ASSERT_TRUE(photo) << width;
        EXPECT_EQ(photo->widthPx, storedWidth);
        EXPECT_EQ(photo->heightPx, storedHeight);
        EXPECT_FALSE(photo->isPaper);
        EXPECT_EQ(photo->photoID.size(), 36u);
        EXPECT_EQ(QString::fromStdString(photo->photoID).toLower().toStdString(), photo->photoID);
        EXPECT_EQ(photos.existingFileName(photo->photoID), photo->photoID + ".jpg");
    }
    // The same bytes twice are two photos.
    const auto bytes = encoded(50, 40, "JPG");
    EXPECT_NE(photos.store(bytes)->photoID, photos.store(bytes)->photoID);
    EXPECT_EQ(photoFiles().size(), 5u);
}

TEST_F(PhotoStoreTest, InputTooLargeOrUndecodableIsMalformedAndWritesNothing) {
    EXPECT_EQ(photos.store(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'})
                  .error(),
              DomainError::malformed());
    EXPECT_EQ(photos.store(std::vector<uint8_t>{}).error(), DomainError::malformed());
    EXPECT_TRUE(photoFiles().empty());

    auto input = encoded(64, 48, "JPG");
    input.resize(PhotoStore::maxInputBytes, 0); // trailing bytes after the picture's end
    EXPECT_TRUE(photos.store(input));
    input.push_back(0);
    EXPECT_EQ(photos.store(input).error(), DomainError::malformed());
    EXPECT_EQ(photoFiles().size(), 1u);
}

TEST_F(PhotoStoreTest, AFailedWriteIsAStorageErrorAndLeavesNoFile) {
    const FileStore failing(root() / "durable", root() / "disposable",
                            FileSystem{[](auto, auto&, auto&) -> std::expected<void, std::error_code> {
                                return std::unexpected(std::make_error_code(std::errc::no_space_on_device));
                            }});
    const PhotoStore store(failing, MediaCache(failing));
    EXPECT_EQ(store.store(encoded(40, 30, "JPG")).error(), DomainError::storage());
    EXPECT_TRUE(photoFiles().empty());
}

TEST_F(PhotoStoreTest, ReframingWritesANewPhotoOfTheFramesKindAndRemovesTheOldOne) {
    const auto bordered = ImageFrame(0xFFFFFFFF, 0.05f, 0, RevisionWire::FrameStyle::polaroid);
    const auto rounded = ImageFrame(std::nullopt, 0, 0.2f, RevisionWire::FrameStyle::plain);
    const auto blank = ImageFrame(std::nullopt, 0, 0, RevisionWire::FrameStyle::plain);
    struct Case {
        std::optional<ImageFrame> frame;
        const char* extension;
    };
    for (const auto& [frame, extension] :
         {Case{bordered, ".webp"}, Case{rounded, ".webp"}, Case{blank, ".jpg"}, Case{std::nullopt, ".jpg"}}) {
        const auto old = stored();
        const auto crop = PhotoCrop::make(0.25f, 0, 0.75f, 1, CanvasAspectRatio{2, 3}, 1, frame);
        ASSERT_TRUE(crop);
        const auto framed = photos.reframe(old, *crop);
        ASSERT_TRUE(framed) << extension;
        EXPECT_NE(framed->photoID, old.photoID);
        EXPECT_EQ(photos.existingFileName(framed->photoID), framed->photoID + extension);
        EXPECT_EQ(photos.existingFileName(old.photoID), std::nullopt);
        EXPECT_EQ(photoFiles().size(), 1u);
        (void)photos.remove(framed->photoID);
    }
}

TEST_F(PhotoStoreTest, ReframingWhatCannotBeReadOrCroppedChangesNothing) {
    const auto crop = *PhotoCrop::make(0, 0, 1, 1, CanvasAspectRatio{4, 3}, 0, std::nullopt);
    EXPECT_EQ(photos.reframe(CanvasPhoto{"missing"}, crop).error(), DomainError::storage());
    EXPECT_EQ(photos.reframe(CanvasPhoto{"../escape"}, crop).error(), DomainError::storage());

    ASSERT_TRUE(files.write("not a picture", "broken.jpg", FileStore::Area::photos));
    EXPECT_EQ(photos.reframe(CanvasPhoto{"broken"}, crop).error(), DomainError::malformed());
    EXPECT_EQ(photoFiles(), std::vector<std::string>{"broken.jpg"});
}

TEST_F(PhotoStoreTest, TheJPEGFileComesFirstAndOnlyItIsRemoved) {
    ASSERT_TRUE(files.write("jpeg", "both.jpg", FileStore::Area::photos));
    ASSERT_TRUE(files.write("webp", "both.webp", FileStore::Area::photos));
    EXPECT_EQ(photos.existingFileName("both"), "both.jpg");
    EXPECT_EQ(photos.fileURL("both"), files.directory(FileStore::Area::photos) / "both.jpg");
    ASSERT_TRUE(photos.remove("both"));
    EXPECT_EQ(photos.existingFileName("both"), "both.webp");
    // Nothing to remove is no failure, and a refused name is simply absent.
    EXPECT_TRUE(photos.remove("nothing"));
    EXPECT_EQ(photos.existingFileName("a/b"), std::nullopt);
}

TEST_F(PhotoStoreTest, WithoutALocalFileTheVerifiedCacheCopyIsTheFile) {
    const MediaCache cache(files);
    EXPECT_EQ(photos.fileURL("received"), std::nullopt);
    cache.store("bytes", "received");
    EXPECT_EQ(photos.fileURL("received"), files.directory(FileStore::Area::media) / "received");
    // A copy that no longer matches its digest is no file.
    ASSERT_TRUE(files.write("changed", "received", FileStore::Area::media));
    EXPECT_EQ(photos.fileURL("received"), std::nullopt);
}
