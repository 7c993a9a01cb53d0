#include "OrviCore/Codecs/GifWriter.h"

#include "OrviCore/Codecs/GifQuantiser.h"

#include <gif_lib.h>

#include <array>
#include <bit>
#include <string_view>

namespace orvi {

// The partial file and giflib's encoder writing into it.
struct GifWriter::Gif {
    explicit Gif(AtomicFile::Writer file) : file(std::move(file)) {}
    ~Gif() { close(); }

    static int write(GifFileType* encoder, const GifByteType* bytes, int length) {
        auto* gif = static_cast<Gif*>(encoder->UserData);
        if (!gif->file.append({reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)})) {
            gif->written = false;
            return 0;
        }
        return length;
    }

    bool close() {
        int error = 0;
        const bool closed =
            encoder == nullptr || EGifCloseFile(std::exchange(encoder, nullptr), &error) == GIF_OK;
        return closed && written;
    }

    AtomicFile::Writer file;
    GifFileType* encoder = nullptr;
    // giflib does not check the write of the file's last byte, so failed writes are noted here.
    bool written = true;
};

namespace {

// The application extension that makes viewers repeat the animation forever (loop count 0).
bool putEndlessLoop(GifFileType* encoder) {
    constexpr std::string_view application = "NETSCAPE2.0";
    const std::array<GifByteType, 3> loop{1, 0, 0};
    return EGifPutExtensionLeader(encoder, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(encoder, static_cast<int>(application.size()), application.data()) ==
               GIF_OK &&
           EGifPutExtensionBlock(encoder, static_cast<int>(loop.size()), loop.data()) == GIF_OK &&
           EGifPutExtensionTrailer(encoder) == GIF_OK;
}

bool putDelay(GifFileType* encoder, int delayHundredths) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayHundredths;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> bytes{};
    EGifGCBToExtension(&control, bytes.data());
    return EGifPutExtension(encoder, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(bytes.size()), bytes.data()) ==
           GIF_OK;
}

// giflib wants a power of two of at least 2 entries; the spare ones stay black.
ColorMapObject* colourMap(const std::vector<uint32_t>& palette) {
    const int size = static_cast<int>(std::bit_ceil(std::max<size_t>(2, palette.size())));
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (map == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < size; ++i) {
        const uint32_t rgb = static_cast<size_t>(i) < palette.size() ? palette[static_cast<size_t>(i)] : 0;
        map->Colors[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                          static_cast<GifByteType>(rgb)};
    }
    return map;
}

} // namespace

GifWriter::GifWriter(std::unique_ptr<Gif> gif, int width, int height, int frameCount)
    : gif_(std::move(gif)), width_(width), height_(height), framesLeft_(frameCount) {}

GifWriter::GifWriter(GifWriter&&) noexcept = default;
GifWriter::~GifWriter() = default;

std::optional<GifWriter> GifWriter::open(const std::filesystem::path& target, int width, int height,
                                         int frameCount) {
    constexpr int maxSide = 65535;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || frameCount < 1) {
        return std::nullopt;
    }
    auto file = AtomicFile::Writer::open(target);
    if (!file) {
        return std::nullopt;
    }
    auto gif = std::make_unique<Gif>(std::move(*file));
    int error = 0;
    gif->encoder = EGifOpen(gif.get(), Gif::write, &error);
    if (gif->encoder == nullptr) {
        return std::nullopt;
    }
    EGifSetGifVersion(gif->encoder, true);
    if (EGifPutScreenDesc(gif->encoder, width, height, 8, 0, nullptr) != GIF_OK ||
        !putEndlessLoop(gif->encoder)) {
        return std::nullopt;
    }
    return GifWriter(std::move(gif), width, height, frameCount);
}

void GifWriter::fail() {
    gif_.reset();
}

bool GifWriter::add(const PixelSurface& frame, int delayHundredths) {
    if (!gif_ || framesLeft_ == 0 || frame.width() != width_ || frame.height() != height_ ||
        frame.format() != PixelFormat::argb32 || delayHundredths < 0 || delayHundredths > 65535) {
        fail();
        return false;
    }
    IndexedImage indexed = GifQuantiser::quantise(frame);
    ColorMapObject* map = colourMap(indexed.palette);
    bool written = map != nullptr && putDelay(gif_->encoder, delayHundredths) &&
                   EGifPutImageDesc(gif_->encoder, 0, 0, width_, height_, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; written && y < height_; ++y) {
        written = EGifPutLine(gif_->encoder, indexed.indices.data() + static_cast<size_t>(y) * width_,
                              width_) == GIF_OK;
    }
    if (!written) {
        fail();
        return false;
    }
    --framesLeft_;
    return true;
}

bool GifWriter::finish() {
    if (!gif_ || framesLeft_ != 0) {
        fail();
        return false;
    }
    std::unique_ptr<Gif> gif = std::move(gif_);
    return gif->close() && gif->file.commit().has_value();
}

} // namespace orvi
