#include "OrviCore/Codecs/GifWriter.h"

#include "OrviCore/Codecs/GifQuantiser.h"
#include "tests/OrviCore/Codecs/GifTesting.h"
#include "tests/OrviCore/Media/RevisionTesting.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace orvi;
using namespace orvi::testing;

namespace {

PixelSurface filled(int width, int height, uint32_t rgb) {
    return picture(width, height, 0xFF000000u | rgb);
}

// Red across, green down, blue in a diagonal ripple: far more than 256 colours.
PixelSurface rainbow(int width, int height) {
    return pixelwise(width, height, [&](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 255 / (width - 1)) << 16 |
               static_cast<uint32_t>(y * 255 / (height - 1)) << 8 | static_cast<uint32_t>((x + y) * 7 % 256);
    });
}

bool onlyFile(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        entries.push_back(entry.path());
    }
    return entries == std::vector<std::filesystem::path>{file};
}

TEST(GifWriterTest, WritesEveryFrameWithItsDelayAndLoopsForever) {
    TemporaryFolder folder;
    const auto target = folder.path() / "note.gif";
    auto writer = GifWriter::open(target, 5, 3, 3);
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->add(filled(5, 3, 0xFFFFFF), 40));
    EXPECT_TRUE(writer->add(picture(5, 3, 0xFF102030u, 0xFFFF8000u), 12));
    EXPECT_FALSE(std::filesystem::exists(target)) << "the file appears only when complete";
    EXPECT_TRUE(writer->add(filled(5, 3, 0x000000), 250));
    EXPECT_TRUE(writer->finish());
    EXPECT_TRUE(onlyFile(folder.path(), target));

    const auto gif = decodeGif(target);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 5);
    EXPECT_EQ(gif->height, 3);
    EXPECT_EQ(gif->loopCount, 0);
    ASSERT_EQ(gif->frames.size(), 3u);
    EXPECT_EQ(gif->frames[0].delayHundredths, 40);
    EXPECT_EQ(gif->frames[1].delayHundredths, 12);
    EXPECT_EQ(gif->frames[2].delayHundredths, 250);
    EXPECT_EQ(gif->frames[0].at(4, 2, 5), 0xFFFFFFu);
    EXPECT_EQ(gif->frames[1].at(1, 1, 5), 0x102030u);
    EXPECT_EQ(gif->frames[1].at(2, 1, 5), 0xFF8000u);
    EXPECT_EQ(gif->frames[2].at(0, 0, 5), 0x000000u);
}

TEST(GifWriterTest, RichFramesKeepTheirColoursClosely) {
    const PixelSurface frame = rainbow(256, 256);
    const IndexedImage indexed = GifQuantiser::quantise(frame);
    ASSERT_LE(indexed.palette.size(), GifQuantiser::maxColours);
    ASSERT_EQ(indexed.indices.size(), 256u * 256u);
    int worst = 0;
    double total = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t want = frame.pixel(x, y);
            const uint32_t got = indexed.palette[indexed.indices[static_cast<size_t>(y * 256 + x)]];
            for (int shift = 0; shift < 24; shift += 8) {
                const int error = std::abs(static_cast<int>((want >> shift) & 0xFF) -
                                           static_cast<int>((got >> shift) & 0xFF));
                worst = std::max(worst, error);
                total += error;
            }
        }
    }
    EXPECT_LE(worst, 48);
    // 256 boxes over a colour cube this full leave about 10 levels of error on average.
    EXPECT_LT(total / (256.0 * 256.0 * 3.0), 12.0);
}

// Frames of their own colours, so that each frame's palette and stream differ.
std::string written(const std::filesystem::path& target, int workers, std::vector<int>& reports) {
    auto writer = GifWriter::open(target, 64, 48, 9, workers, [&](int frames) { reports.push_back(frames); });
    EXPECT_TRUE(writer);
    for (int f = 0; f < 9; ++f) {
        PixelSurface frame =
            f % 3 == 0 ? rainbow(64, 48) : picture(64, 48, 0xFF000000u | f * 0x1F2F3Fu, 0xFF808080u);
        EXPECT_TRUE(writer->add(std::move(frame), 5 + f));
    }
    EXPECT_TRUE(writer->finish());
    std::ifstream file(target, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(GifWriterTest, SeveralWorkersWriteTheBytesOfOneAndReportFramesInOrder) {
    TemporaryFolder folder;
    std::vector<int> alone;
    const std::string one = written(folder.path() / "one.gif", 1, alone);
    for (const int workers : {2, 4, 16}) {
        std::vector<int> reports;
        EXPECT_EQ(written(folder.path() / "many.gif", workers, reports), one) << workers;
        EXPECT_EQ(reports, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << workers;
    }
    EXPECT_EQ(alone, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const auto gif = decodeGif(folder.path() / "many.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 9u);
    EXPECT_EQ(gif->frames[8].delayHundredths, 13);
    EXPECT_EQ(gif->frames[1].at(63, 0, 64), 0x808080u);
}

TEST(GifWriterTest, AFailedOrUnfinishedExportLeavesNothingBehind) {
    TemporaryFolder folder;
    const auto target = folder.path() / "note.gif";
    { std::ofstream(target) << "older"; }
    {
        auto writer = GifWriter::open(target, 4, 4, 2);
        ASSERT_TRUE(writer);
        EXPECT_FALSE(writer->add(filled(4, 5, 0), 10)) << "a frame of another size";
        EXPECT_FALSE(writer->add(filled(4, 4, 0), 10)) << "the writer is spent after a failure";
        EXPECT_FALSE(writer->finish());
    }
    {
        auto writer = GifWriter::open(target, 4, 4, 2);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
        EXPECT_FALSE(writer->finish()) << "one frame short";
    }
    {
        auto writer = GifWriter::open(target, 4, 4, 1);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
        EXPECT_FALSE(writer->add(filled(4, 4, 0), 10)) << "one frame too many";
    }
    {
        auto writer = GifWriter::open(target, 4, 4, 1);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
    } // dropped before finishing
    {
        auto writer = GifWriter::open(target, 4, 4, 3, 4);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
        EXPECT_FALSE(writer->add(filled(4, 4, 0), -1)) << "frames in flight are dropped with the writer";
        EXPECT_FALSE(writer->finish());
    }
    {
        auto writer = GifWriter::open(target, 4, 4, 2, 4);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
        EXPECT_TRUE(writer->add(filled(4, 4, 0), 10));
    } // dropped while its frames are encoded
    EXPECT_TRUE(onlyFile(folder.path(), target));
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "older");

    EXPECT_FALSE(GifWriter::open(folder.path() / "missing" / "note.gif", 4, 4, 1));
    EXPECT_FALSE(GifWriter::open(target, 0, 4, 1));
    EXPECT_FALSE(GifWriter::open(target, 4, 4, 0));
}

} // namespace
