#include "OrviPlatform/Vision/SubjectSegmenter.h"
#include "tests/Support/DiscOnGradient.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace orvi;
using orvi::testing::discOnGradient;

namespace {

// A picture's rows as the segmenter takes them.
std::expected<std::vector<float>, SegmentationError> maskOf(const QImage& picture) {
    const QImage rows = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return SubjectSegmenter::subjectMask(std::span(rows.constBits(), size_t(rows.sizeInBytes())),
                                         rows.width(), rows.height(), rows.bytesPerLine());
}

double intersectionOverUnion(const std::vector<float>& mask, QSize size, QPointF centre, double radius) {
    int both = 0;
    int either = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool inDisc = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) <= radius;
            const bool inMask = mask[size_t(y) * size_t(size.width()) + size_t(x)] >= 0.5f;
            both += inDisc && inMask;
            either += inDisc || inMask;
        }
    }
    return double(both) / double(either);
}

} // namespace

TEST(SubjectSegmenter, ADiscOnAGradientIsFoundInRowOrderTheSameEveryTime) {
    // Off centre and not square, so a mask in the wrong order or turned would miss it.
    const QSize size(240, 180);
    const QPointF centre(95, 80);
    const QImage picture = discOnGradient(size, centre, 45);
    const auto mask = maskOf(picture);
    ASSERT_TRUE(mask) << mask.error().message;
    ASSERT_EQ(mask->size(), size_t(size.width() * size.height()));
    EXPECT_TRUE(std::ranges::all_of(*mask, [](float value) { return value >= 0 && value <= 1; }));
    EXPECT_GT(intersectionOverUnion(*mask, size, centre, 45), 0.9);
    EXPECT_EQ(maskOf(picture), mask);

    // Larger than the working size, it is cut small and scaled back.
    const QImage large = discOnGradient({1024, 768}, {400, 380}, 190);
    const auto scaled = maskOf(large);
    ASSERT_TRUE(scaled);
    EXPECT_GT(intersectionOverUnion(*scaled, large.size(), {400, 380}, 190), 0.9);
}

TEST(SubjectSegmenter, TransparentPixelsCutAlongTheAlphaWithoutSquaringIt) {
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(10, 5, 20, 10), QColor(200, 10, 10, 64));
    const auto mask = maskOf(picture);
    ASSERT_TRUE(mask);
    EXPECT_EQ((*mask)[5 * 40 + 10], 1.0f);
    EXPECT_EQ((*mask)[14 * 40 + 29], 1.0f);
    EXPECT_EQ((*mask)[4 * 40 + 10], 0.0f);
    EXPECT_EQ((*mask)[5 * 40 + 30], 0.0f);
    EXPECT_EQ(std::count(mask->begin(), mask->end(), 1.0f), 200);
}

TEST(SubjectSegmenter, NoSubjectAndRowsThatDoNotHoldThePictureAreMalformed) {
    const SegmentationError malformed{SegmentationError::Kind::malformed, {}};
    QImage flat(120, 90, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(90, 120, 100));
    EXPECT_EQ(maskOf(flat), std::unexpected(malformed));
    // Every pixel transparent but one: far too little subject.
    QImage speck(100, 100, QImage::Format_ARGB32_Premultiplied);
    speck.fill(Qt::transparent);
    speck.setPixelColor(3, 3, Qt::red);
    EXPECT_EQ(maskOf(speck), std::unexpected(malformed));

    const std::vector<uint8_t> rows(64 * 4 * 8, 0xFF);
    const std::span bytes(rows);
    EXPECT_EQ(SubjectSegmenter::subjectMask(bytes, 64, 8, 63 * 4), std::unexpected(malformed));
    EXPECT_EQ(SubjectSegmenter::subjectMask(bytes, 64, 9, 64 * 4), std::unexpected(malformed));
    EXPECT_EQ(SubjectSegmenter::subjectMask(bytes, 0, 8, 64 * 4), std::unexpected(malformed));
}
