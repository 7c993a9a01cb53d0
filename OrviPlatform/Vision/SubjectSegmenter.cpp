#include "OrviPlatform/Vision/SubjectSegmenter.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

namespace orvi {

namespace {

constexpr int guideRadius = 8;
// Guided-filter regularisation on an 8-bit guide: edges of about 5 % contrast count.
constexpr double guideEpsilon = 12.75 * 12.75;

std::unexpected<SegmentationError> malformed() {
    return std::unexpected(SegmentationError{SegmentationError::Kind::malformed, {}});
}

// The rows as one 32-bit word a pixel, without copying.
cv::Mat wordsOf(std::span<const uint8_t> pixels, int width, int height, int64_t bytesPerRow) {
    return {height, width, CV_8UC4, const_cast<uint8_t*>(pixels.data()), size_t(bytesPerRow)};
}

std::vector<float> alphaCut(const cv::Mat& words) {
    std::vector<float> mask;
    mask.reserve(size_t(words.rows) * size_t(words.cols));
    for (int row = 0; row < words.rows; ++row) {
        const auto* line = words.ptr<uint32_t>(row);
        for (int column = 0; column < words.cols; ++column) {
            mask.push_back(line[column] >> 24 ? 1.0f : 0.0f);
        }
    }
    return mask;
}

bool anyTransparent(const cv::Mat& words) {
    for (int row = 0; row < words.rows; ++row) {
        const auto* line = words.ptr<uint32_t>(row);
        if (std::any_of(line, line + words.cols, [](uint32_t word) { return (word >> 24) == 0; })) {
            return true;
        }
    }
    return false;
}

// The guided filter of a grey guide over a float input: the input's local linear model in the guide
// over (2 radius + 1)² windows, its coefficients averaged, the classic formulation, with windows
// mirrored at the edges. Written over the core's box filter because the extra module that holds
// one brings in scores of libraries, which every start of the app paid for in loading them.
cv::Mat guidedFilter(const cv::Mat& grey, const cv::Mat& input, int radius, double epsilon) {
    cv::Mat guide;
    grey.convertTo(guide, CV_32F);
    const cv::Size window(2 * radius + 1, 2 * radius + 1);
    const auto mean = [&window](const cv::Mat& values) {
        cv::Mat averaged;
        cv::boxFilter(values, averaged, CV_32F, window, cv::Point(-1, -1), true, cv::BORDER_REFLECT);
        return averaged;
    };
    const cv::Mat meanGuide = mean(guide);
    const cv::Mat meanInput = mean(input);
    const cv::Mat variance = mean(guide.mul(guide)) - meanGuide.mul(meanGuide);
    const cv::Mat covariance = mean(guide.mul(input)) - meanGuide.mul(meanInput);
    const cv::Mat slope = covariance / (variance + epsilon);
    const cv::Mat offset = meanInput - slope.mul(meanGuide);
    return mean(slope).mul(guide) + mean(offset);
}

std::vector<float> grabCut(const cv::Mat& words) {
    // Opaque: the premultiplied words are the colours. Native ARGB words are B, G, R, A bytes here.
    cv::Mat colour;
    cv::cvtColor(words, colour, cv::COLOR_BGRA2BGR);
    const int longEdge = std::max(colour.cols, colour.rows);
    const double scale = double(std::clamp(longEdge, SubjectSegmenter::shortestWorkingEdge,
                                           SubjectSegmenter::longestWorkingEdge)) /
                         double(longEdge);
    cv::Mat working;
    cv::resize(colour, working,
               cv::Size(std::max(1, int(std::lround(colour.cols * scale))),
                        std::max(1, int(std::lround(colour.rows * scale)))),
               0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    const int dx = int(std::lround(working.cols * SubjectSegmenter::inset));
    const int dy = int(std::lround(working.rows * SubjectSegmenter::inset));
    const cv::Rect start(dx, dy, std::max(1, working.cols - 2 * dx), std::max(1, working.rows - 2 * dy));
    cv::Mat labels(working.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    cv::Mat background;
    cv::Mat foreground;
    // The same picture always gives the same mask.
    cv::theRNG().state = SubjectSegmenter::seed;
    cv::grabCut(working, labels, start, background, foreground, SubjectSegmenter::iterations,
                cv::GC_INIT_WITH_RECT);
    cv::Mat subject = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    cv::Mat coverage;
    subject.convertTo(coverage, CV_32F, 1.0 / 255);
    cv::Mat full;
    cv::resize(coverage, full, colour.size(), 0, 0, cv::INTER_LINEAR);
    // A grey guide keeps the edges at a third of the colour guide's cost.
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::Mat soft = guidedFilter(grey, full, guideRadius, guideEpsilon);
    cv::min(cv::max(soft, 0.0), 1.0, soft);
    std::vector<float> mask(size_t(soft.rows) * size_t(soft.cols));
    for (int row = 0; row < soft.rows; ++row) {
        std::memcpy(mask.data() + size_t(row) * size_t(soft.cols), soft.ptr<float>(row),
                    size_t(soft.cols) * sizeof(float));
    }
    return mask;
}

} // namespace

std::expected<std::vector<float>, SegmentationError>
SubjectSegmenter::subjectMask(std::span<const uint8_t> pixels, int width, int height, int64_t bytesPerRow) {
    if (width < 1 || height < 1 || bytesPerRow < int64_t(width) * 4 ||
        int64_t(pixels.size()) < bytesPerRow * (height - 1) + int64_t(width) * 4) {
        return malformed();
    }
    try {
        const cv::Mat words = wordsOf(pixels, width, height, bytesPerRow);
        auto mask = anyTransparent(words) ? alphaCut(words) : grabCut(words);
        double total = 0;
        for (const float value : mask) {
            total += value;
        }
        const double share = total / double(mask.size());
        if (share < leastSubject || share > mostSubject) {
            return malformed();
        }
        return mask;
    } catch (const cv::Exception& error) {
        return std::unexpected(SegmentationError{SegmentationError::Kind::failed, error.what()});
    }
}

} // namespace orvi
