#include "OrviCore/Media/NoteGif.h"

#include "OrviCore/Codecs/PNGEncoder.h"

#include "tests/OrviCore/Codecs/GifTesting.h"
#include "tests/OrviCore/Media/RevisionTesting.h"
#include "tests/OrviCore/Render/RenderTesting.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

using namespace orvi;
using namespace orvi::testing;

namespace {

struct Export {
    TemporaryFolder folder;
    std::filesystem::path file = folder.path() / "note.gif";
    std::vector<float> progress;
    NoteGif::Progress report() {
        return [this](float fraction) { progress.push_back(fraction); };
    }
    // What is in the folder besides the export.
    bool alone() const {
        return std::distance(std::filesystem::directory_iterator(folder.path()), {}) ==
               (std::filesystem::exists(file) ? 1 : 0);
    }
};

// A PNG of one straight colour, or of another on its right half, in the export's folder.
std::filesystem::path pngFile(const Export& out, const std::string& name, int width, int height,
                              uint32_t argb, std::optional<uint32_t> rightARGB = {}) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rightARGB && x >= width / 2 ? *rightARGB : argb;
            rgba.insert(rgba.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
        }
    }
    const auto png = PNGEncoder::encode(rgba, width, height);
    const std::filesystem::path file = out.folder.path() / (name + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    return file;
}

std::vector<int> delays(const DecodedGif& gif) {
    std::vector<int> result;
    for (const auto& frame : gif.frames) {
        result.push_back(frame.delayHundredths);
    }
    return result;
}

// Within `tolerance` in each channel of 0xRRGGBB.
bool nearRGB(uint32_t rgb, uint32_t wanted, uint32_t tolerance = 6) {
    return near(0xFF000000u | rgb, 0xFF000000u | wanted, tolerance);
}

TEST(NoteGifTest, SizeKeepsTheLongEdgeAt1080) {
    EXPECT_EQ(NoteGif::size({3, 4}), (ImageSize{810, 1080}));
    EXPECT_EQ(NoteGif::size({16, 9}), (ImageSize{1080, 607}));
    EXPECT_EQ(NoteGif::size({1, 5000}), (ImageSize{1, 1080}));
}

TEST(NoteGifTest, AnEmptyDrawingIsTheBlankPageTwiceWithTheBadge) {
    Export out;
    // Transparent on the left: the paper shows through it.
    const PixelSurface background = picture(20, 20, 0, 0xFF0000FFu);
    ASSERT_TRUE(
        NoteGif::replay({1, 1}, &background, 0xFFFFE0A0u, {}, noPictures, nullptr, out.file, out.report()));
    EXPECT_TRUE(out.alone());
    const auto gif = decodeGif(out.file);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 1080);
    EXPECT_EQ(gif->height, 1080);
    EXPECT_EQ(gif->loopCount, 0);
    EXPECT_EQ(delays(*gif), (std::vector<int>{40, 250}));
    EXPECT_EQ(out.progress, std::vector<float>{1});
    for (const auto& frame : gif->frames) {
        EXPECT_TRUE(nearRGB(frame.at(200, 500, 1080), 0xFFE0A0));
        EXPECT_TRUE(nearRGB(frame.at(800, 500, 1080), 0x0000FF));
        // The pill: 60 % black over the blue, from x 841 to 1048 and y 953 to 1048.
        EXPECT_TRUE(nearRGB(frame.at(944, 1000, 1080), 0x000066));
        EXPECT_TRUE(nearRGB(frame.at(1050, 1000, 1080), 0x0000FF));
        EXPECT_TRUE(nearRGB(frame.at(843, 955, 1080), 0x0000FF)) << "outside the rounded corner";
    }
}

TEST(NoteGifTest, AStrokeAppearsPointByPoint) {
    Export out;
    const std::vector<Mark> marks = {penStroke("s", {0.2f, 0.5f, 0.8f}, 0xFF0000FFu)};
    const PixelSurface logo = picture(40, 16, 0xFFFFFFFFu);
    ASSERT_TRUE(
        NoteGif::replay({1, 1}, nullptr, std::nullopt, marks, noPictures, &logo, out.file, out.report()));
    const auto gif = decodeGif(out.file);
    ASSERT_TRUE(gif);
    EXPECT_EQ(delays(*gif), (std::vector<int>{40, 12, 12, 250}));
    EXPECT_EQ(out.progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1}));
    const auto inked = [&](size_t frame, double x) {
        return nearRGB(gif->frames[frame].at(static_cast<int>(x * 1080), 540, 1080), 0x0000FF, 40);
    };
    const std::vector<std::vector<bool>> shown = {
        // at x = 0.2, 0.35, 0.65, 0.8
        {false, false, false, false},
        {true, false, false, false},
        {true, true, false, false},
        {true, true, true, true},
    };
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        EXPECT_EQ(
            (std::vector<bool>{inked(frame, 0.2), inked(frame, 0.35), inked(frame, 0.65), inked(frame, 0.8)}),
            shown[frame])
            << "frame " << frame;
        EXPECT_TRUE(nearRGB(gif->frames[frame].at(944, 1000, 1080), 0xFFFFFF))
            << "the white logo in the pill";
    }
    writeForViewing(gif->frames.back().surface(1080, 1080), "note_gif_last_frame");
}

TEST(NoteGifTest, AHeavyDrawingHas72ReplayFramesOf4Point5SecondsTogether) {
    Export out;
    std::vector<float> xs(500);
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i] = static_cast<float>(i) / 500;
    }
    const std::vector<Mark> marks = {penStroke("long", xs, 0xFF000000u)};
    // 1:100 keeps the frames 10 pixels wide.
    ASSERT_TRUE(
        NoteGif::replay({1, 100}, nullptr, std::nullopt, marks, noPictures, nullptr, out.file, out.report()));
    const auto gif = decodeGif(out.file);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 10);
    const std::vector<int> got = delays(*gif);
    ASSERT_EQ(got.size(), 73u);
    EXPECT_EQ(got.front(), 40);
    EXPECT_EQ(got.back(), 250);
    // 0.0625 s a frame, rounded so that the frames keep their total time.
    for (size_t f = 1; f < 72; ++f) {
        EXPECT_TRUE(got[f] == 6 || got[f] == 7) << f;
    }
    EXPECT_EQ(std::accumulate(got.begin() + 1, got.end() - 1, 0), 444) << "71 × 6.25, rounded";
    EXPECT_EQ(out.progress.size(), 72u);
    EXPECT_EQ(out.progress.back(), 1);
}

TEST(NoteGifTest, StickersAppearOnlyWhole) {
    Export out;
    // Weights 6 and 12: 18 replay frames; the square waits for the last.
    const std::vector<Mark> marks = {penStroke("s", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 0xFF000000u, 0.1f),
                                     squareShape(0xFF00A000u)};
    ASSERT_TRUE(
        NoteGif::replay({1, 2}, nullptr, std::nullopt, marks, noPictures, nullptr, out.file, out.report()));
    const auto gif = decodeGif(out.file);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 19u);
    // The square's left side, a quarter of the width in.
    for (size_t frame = 0; frame + 1 < gif->frames.size(); ++frame) {
        EXPECT_TRUE(nearRGB(gif->frames[frame].at(135, 540, 540), 0xFFFFFF)) << frame;
    }
    EXPECT_TRUE(nearRGB(gif->frames.back().at(135, 540, 540), 0x00A000, 10));
}

TEST(NoteGifTest, AFlipBookTakesItsShapeFromTheLastImage) {
    Export one;
    std::vector<std::filesystem::path> files{pngFile(one, "red", 500, 500, 0xFFFF0000u)};
    ASSERT_TRUE(NoteGif::flipBook(files, nullptr, one.file, one.report()));
    auto gif = decodeGif(one.file);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 1080);
    EXPECT_EQ(gif->height, 1080);
    EXPECT_EQ(delays(*gif), std::vector<int>{250});
    EXPECT_TRUE(nearRGB(gif->frames[0].at(540, 540, 1080), 0xFF0000));

    // A wide picture stretched to the tall last one, its transparent half on white; files that are
    // no picture, or whose pixels are cut short after a good header, are left out.
    Export two;
    const auto png = pngFile(two, "blue", 200, 100, 0xFF0000FFu, 0u);
    const auto cut = two.folder.path() / "cut.png";
    std::filesystem::copy_file(pngFile(two, "whole", 300, 300, 0xFF00A000u), cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    const auto text = two.folder.path() / "text.png";
    std::ofstream(text) << "no picture";
    files = {text, png, two.folder.path() / "missing.png", pngFile(two, "green", 100, 200, 0xFF00A000u), cut};
    ASSERT_TRUE(NoteGif::flipBook(files, nullptr, two.file, two.report()));
    gif = decodeGif(two.file);
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 540);
    EXPECT_EQ(gif->height, 1080);
    EXPECT_EQ(delays(*gif), (std::vector<int>{70, 250}));
    EXPECT_EQ(two.progress.back(), 1);
    EXPECT_TRUE(nearRGB(gif->frames[0].at(100, 200, 540), 0x0000FF));
    EXPECT_TRUE(nearRGB(gif->frames[0].at(400, 200, 540), 0xFFFFFF));
    EXPECT_TRUE(nearRGB(gif->frames[1].at(400, 200, 540), 0x00A000));
}

TEST(NoteGifTest, AFailedExportReturnsFalseAndLeavesNothing) {
    Export out;
    { std::ofstream(out.file) << "older"; }
    EXPECT_FALSE(NoteGif::flipBook({}, nullptr, out.file, out.report()));
    const std::filesystem::path nowhere = out.folder.path() / "missing" / "note.gif";
    EXPECT_FALSE(
        NoteGif::replay({1, 1}, nullptr, std::nullopt, {}, noPictures, nullptr, nowhere, out.report()));
    const std::vector<std::filesystem::path> files{pngFile(out, "red", 10, 10, 0xFFFF0000u)};
    EXPECT_FALSE(NoteGif::flipBook(files, nullptr, nowhere, out.report()));
    std::filesystem::remove(files[0]);
    EXPECT_TRUE(out.progress.empty());
    EXPECT_TRUE(out.alone());
    std::ifstream kept(out.file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "older");
}

} // namespace
