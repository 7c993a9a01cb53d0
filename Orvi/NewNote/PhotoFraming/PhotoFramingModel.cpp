#include "Orvi/NewNote/PhotoFraming/PhotoFramingModel.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Tools/ColourBook.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <algorithm>

namespace orvi {

namespace {

// The whole stored picture, turned; none when it cannot be read, decoded or turned.
std::shared_ptr<const PixelSurface> decodedTurned(const std::filesystem::path& file, int64_t turns) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        return nullptr;
    }
    const std::span data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    const auto header = ImageDecoder::header(data);
    if (!header) {
        return nullptr;
    }
    const auto image = ImageDecoder::decode(data, header->width, header->height);
    if (!image) {
        return nullptr;
    }
    auto turned = MediaNormalizer::rotated(*image, turns);
    return turned ? std::make_shared<const PixelSurface>(std::move(*turned)) : nullptr;
}

} // namespace

PhotoFramingModel::PhotoFramingModel(Inputs inputs, Actions actions, QThreadPool& pool, QObject* parent)
    : ObservableObject(parent), inputs_(std::move(inputs)), actions_(std::move(actions)), pool_(pool) {
    tasks_.start(load());
}

PhotoFramingModel::~PhotoFramingModel() = default;

std::optional<ImageFrame> PhotoFramingModel::currentFrame() const {
    if (!inputs_.borders || !borderArgb_) {
        return std::nullopt;
    }
    return ImageFrame(borderArgb_, borderWidth_, 0, borderStyle_);
}

PhotoCrop PhotoFramingModel::framing(float zoom, float x, float y, std::optional<ImageFrame> frame) const {
    // The photo's sizes are positive and the turns within 0...3, so a crop always exists.
    return *PhotoCrop::framing(inputs_.photo.widthPx, inputs_.photo.heightPx, zoom, x, y, inputs_.aspect,
                               quarterTurns_, std::move(frame));
}

PhotoCrop PhotoFramingModel::currentCrop() const {
    return framing(zoom_, centreX_, centreY_, currentFrame());
}

BorderControlsModel PhotoFramingModel::borderControls() const {
    return {.style = borderStyle_,
            .argb = borderArgb_,
            .width = borderWidth_,
            .enabled = !busy_,
            .offersCustom = inputs_.book != nullptr};
}

std::shared_ptr<const PixelSurface> PhotoFramingModel::shownImage() const {
    return loaded_ && loaded_->turns == quarterTurns_ ? loaded_->image : nullptr;
}

QRectF PhotoFramingModel::canvasRect(QSizeF area, CanvasAspectRatio aspect) {
    const double ratio = double(aspect.width) / double(aspect.height);
    const double width = area.height() * ratio < area.width() ? area.height() * ratio : area.width();
    const double height = width / ratio;
    return {(area.width() - width) / 2, (area.height() - height) / 2, width, height};
}

PhotoFramingModel::Start PhotoFramingModel::gestureStart() {
    if (!gestureStart_) {
        gestureStart_ = Start{zoom_, centreX_, centreY_};
    }
    return *gestureStart_;
}

void PhotoFramingModel::drag(QPointF translation, QSizeF area) {
    const auto start = gestureStart();
    const auto window = canvasRect(area, inputs_.aspect);
    const auto before = framing(zoom_, start.x, start.y, std::nullopt);
    const double scaleX = window.width() / (before.right - before.left);
    const double scaleY = window.height() / (before.bottom - before.top);
    const auto after = framing(zoom_, float(start.x - translation.x() / scaleX),
                               float(start.y - translation.y() / scaleY), std::nullopt);
    // The crop stops at the photo's edge, and so does the stored centre.
    assign(centreX_, (after.left + after.right) / 2);
    assign(centreY_, (after.top + after.bottom) / 2);
}

void PhotoFramingModel::pinch(float magnification) {
    const auto start = gestureStart();
    assign(zoom_, std::clamp(start.zoom * magnification, 1.0f, PhotoCrop::maxZoom));
    const auto crop = currentCrop();
    assign(centreX_, (crop.left + crop.right) / 2);
    assign(centreY_, (crop.top + crop.bottom) / 2);
}

void PhotoFramingModel::rotate() {
    // The centre follows the photo through a clockwise quarter turn.
    const float x = centreX_;
    centreX_ = 1 - centreY_;
    centreY_ = x;
    quarterTurns_ = (quarterTurns_ + 1) % 4;
    gestureStart_.reset();
    notifyChanged();
    tasks_.start(load());
}

void PhotoFramingModel::pickStyle(std::optional<FrameStyle> style) {
    if (!style) {
        assign(borderArgb_, std::nullopt);
        return;
    }
    assign(borderStyle_, *style);
    assign(borderArgb_, std::optional(borderArgb_.value_or(defaultBorder)));
}

void PhotoFramingModel::openCustomColour() {
    if (inputs_.book) {
        assign(pickingColour_, true);
    }
}

void PhotoFramingModel::confirmColour(uint32_t colour) {
    if (inputs_.book) {
        inputs_.book->addRecent(colour);
    }
    pickColour(colour);
    closeColourPicker();
}

void PhotoFramingModel::use() const {
    if (!busy_) {
        actions_.use(currentCrop());
    }
}

void PhotoFramingModel::cancel() const {
    if (!busy_) {
        actions_.cancel();
    }
}

// A load that ends after the model is gone, or after a newer one began, is dropped.
QCoro::Task<> PhotoFramingModel::load() {
    if (!inputs_.file) {
        co_return;
    }
    const uint64_t load = ++loads_;
    const int64_t turns = quarterTurns_;
    auto decoding = [file = *inputs_.file, turns] { return decodedTurned(file, turns); };
    auto image = co_await runOn(pool_, std::move(decoding));
    if (load != loads_) {
        co_return;
    }
    loaded_ = Loaded{std::move(image), turns};
    notifyChanged();
}

} // namespace orvi
