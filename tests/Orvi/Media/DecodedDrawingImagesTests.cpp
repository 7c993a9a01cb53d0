#include "Orvi/Media/DecodedDrawingImages.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fstream>

using namespace orvi;
using namespace orvi::testing;
namespace fs = std::filesystem;

namespace {

class DecodedImagesTest : public ::testing::Test {
  protected:
    fs::path picture(const std::string& name, int width, int height) {
        const auto file = fs::path(folder.path().toStdString()) / name;
        auto& png = encoded[{width, height}];
        if (png.empty()) {
            png = solidPNG(width, height);
        }
        std::ofstream(file, std::ios::binary) << png;
        return file;
    }
    DecodedDrawingImages::Answer ask(const fs::path& file, double width, double height,
                                     std::optional<std::string> version = std::nullopt) {
        return QCoro::waitFor(images.image(file, std::move(version), width, height, CancellationToken()));
    }
    template <class Done> void until(Done done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    QTemporaryDir folder;
    DecodedDrawingImages images;
    std::map<std::pair<int, int>, std::string> encoded;
};

QCoro::Task<> into(DecodedDrawingImages& images, fs::path file, double side, CancellationToken token,
                   DecodedDrawingImages::Answer& answer, bool& done) {
    std::optional<std::string> version;
    answer = co_await images.image(std::move(file), std::move(version), side, side, std::move(token));
    done = true;
}

} // namespace

TEST_F(DecodedImagesTest, APictureIsDecodedWithinItsLargerSideOnceAndThenServedFromTheCache) {
    const auto file = picture("card.png", 400, 200);
    const auto first = ask(file, 100, 50);
    ASSERT_TRUE(first.image);
    EXPECT_FALSE(first.cached);
    EXPECT_EQ(first.image->width(), 100);
    EXPECT_EQ(first.image->height(), 50);
    const auto again = ask(file, 100, 50);
    EXPECT_TRUE(again.cached);
    EXPECT_EQ(again.image, first.image);
    // Another size is another picture; a zero target still decodes, within one pixel.
    EXPECT_FALSE(ask(file, 200, 100).cached);
    EXPECT_EQ(ask(file, 0, 0).image->width(), 1);
    EXPECT_EQ(ask(fs::path(folder.path().toStdString()) / "missing.png", 10, 10).image, nullptr);

    // A rewritten file without a version is a new key; with a version the caller decides.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << solidPNG(40, 20) << std::string(64, ' ');
    EXPECT_FALSE(ask(file, 100, 50).cached);
    EXPECT_FALSE(ask(file, 100, 50, "v1").cached);
    EXPECT_TRUE(ask(file, 100, 50, "v1").cached);
    // The same file named another way is the same picture, and invalidating it by any name drops it.
    const auto roundabout = fs::path(folder.path().toStdString()) / "." / "sub" / ".." / "card.png";
    EXPECT_TRUE(ask(roundabout, 100.7, 50.2, "v1").cached);
    images.invalidate(roundabout);
    EXPECT_EQ(images.cost(), 0);
    EXPECT_FALSE(ask(file, 100, 50, "v1").cached);
}

TEST_F(DecodedImagesTest, TheCacheKeepsItsByteBoundDroppingTheLeastRecentlyUsed) {
    // 1024 × 1536 × 4 bytes: four fit under the bound, a fifth pushes the oldest out.
    std::vector<fs::path> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back(picture("p" + std::to_string(i) + ".png", 1024, 1536));
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ask(files[i], 1536, 1536).image);
    }
    EXPECT_TRUE(ask(files[0], 1536, 1536).cached);
    ASSERT_TRUE(ask(files[4], 1536, 1536).image);
    EXPECT_LE(images.cost(), DecodedDrawingImages::byteBound);
    EXPECT_TRUE(ask(files[0], 1536, 1536).cached);
    EXPECT_FALSE(ask(files[1], 1536, 1536).cached);

    // One picture over the whole bound is answered but never kept.
    const auto huge = picture("huge.png", 2600, 2600);
    EXPECT_TRUE(ask(huge, 2600, 2600).image);
    EXPECT_FALSE(ask(huge, 2600, 2600).cached);
}

TEST_F(DecodedImagesTest, CallersShareOneDecodeAndAFourthWaitsForASlot) {
    images.holdDecodes();
    std::vector<fs::path> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(picture("q" + std::to_string(i) + ".png", 64, 64));
    }
    std::vector<DecodedDrawingImages::Answer> answers(6);
    bool done[6] = {};
    std::vector<QCoro::Task<>> tasks;
    for (int i = 0; i < 4; ++i) {
        tasks.push_back(into(images, files[i], 32, CancellationToken(), answers[i], done[i]));
    }
    tasks.push_back(into(images, files[0], 32, CancellationToken(), answers[4], done[4]));
    // Cancelling one of two callers leaves the decode to the other, and the cancelled one leaves
    // at once, while the decode is still held.
    CancellationToken leaving;
    tasks.push_back(into(images, files[1], 32, leaving, answers[5], done[5]));
    leaving.cancel();
    until([&] { return done[5]; });
    EXPECT_TRUE(done[5]);
    EXPECT_FALSE(done[1]);
    images.releaseDecodes();
    until([&] { return std::all_of(std::begin(done), std::end(done), [](bool each) { return each; }); });
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(answers[i].image) << i;
    }
    EXPECT_EQ(answers[4].image, answers[0].image);
    EXPECT_EQ(answers[5].image, nullptr);
    EXPECT_TRUE(ask(files[3], 32, 32).cached);
}

TEST_F(DecodedImagesTest, InvalidatingEverythingDuringADecodeLeavesTheCacheEmpty) {
    const auto file = picture("r.png", 64, 64);
    images.holdDecodes();
    DecodedDrawingImages::Answer answer;
    bool done = false;
    auto task = into(images, file, 32, CancellationToken(), answer, done);
    images.invalidateAll();
    images.releaseDecodes();
    until([&] { return done; });
    EXPECT_EQ(answer.image, nullptr);
    EXPECT_EQ(images.cost(), 0);
    EXPECT_FALSE(ask(file, 32, 32).cached);
}
