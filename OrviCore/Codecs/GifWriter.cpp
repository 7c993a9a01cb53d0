#include "OrviCore/Codecs/GifWriter.h"

#include "OrviCore/Codecs/GifQuantiser.h"

#include <gif_lib.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <system_error>
#include <thread>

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

// A frame encoded on its own: giflib writes a one-frame file into memory, of which the frame's part
// lies between the file's leading screen description and its trailing byte. The compressed stream
// and the palette belong to the frame alone, so that part is what one encoder writing every frame
// would have written.
std::optional<std::string> encodeFrame(const PixelSurface& frame, int delayHundredths) {
    struct Memory {
        static int write(GifFileType* encoder, const GifByteType* bytes, int length) {
            static_cast<std::string*>(encoder->UserData)
                ->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            return length;
        }
    };
    const int width = frame.width();
    const int height = frame.height();
    const IndexedImage indexed = GifQuantiser::quantise(frame);
    std::string bytes;
    int error = 0;
    GifFileType* encoder = EGifOpen(&bytes, Memory::write, &error);
    if (encoder == nullptr) {
        return std::nullopt;
    }
    bool written = EGifPutScreenDesc(encoder, width, height, 8, 0, nullptr) == GIF_OK;
    const size_t screen = bytes.size();
    ColorMapObject* map = written ? colourMap(indexed.palette) : nullptr;
    written = map != nullptr && putDelay(encoder, delayHundredths) &&
              EGifPutImageDesc(encoder, 0, 0, width, height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; written && y < height; ++y) {
        written = EGifPutLine(encoder,
                              const_cast<GifPixelType*>(indexed.indices.data()) +
                                  static_cast<size_t>(y) * static_cast<size_t>(width),
                              width) == GIF_OK;
    }
    written = EGifCloseFile(encoder, &error) == GIF_OK && written;
    if (!written || bytes.size() <= screen) {
        return std::nullopt;
    }
    return bytes.substr(screen, bytes.size() - screen - 1);
}

} // namespace

int GifWriter::defaultWorkers() {
    // The cores this process may run on, which a CPU set can make fewer than the machine's.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

GifWriter::GifWriter(std::unique_ptr<Gif> gif, int width, int height, int frameCount, int workers,
                     Written written)
    : gif_(std::move(gif)), width_(width), height_(height), framesLeft_(frameCount),
      workers_(std::max(1, workers)), written_(std::move(written)) {}

GifWriter::GifWriter(GifWriter&&) noexcept = default;
// The frames in flight are waited for before the partial file goes.
GifWriter::~GifWriter() = default;

std::optional<GifWriter> GifWriter::open(const std::filesystem::path& target, int width, int height,
                                         int frameCount, int workers, Written written) {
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
    return GifWriter(std::move(gif), width, height, frameCount, workers, std::move(written));
}

void GifWriter::fail() {
    inFlight_.clear();
    gif_.reset();
}

bool GifWriter::append(const Encoded& frame) {
    if (!gif_ || !frame || !gif_->file.append(*frame)) {
        fail();
        return false;
    }
    ++framesWritten_;
    if (written_) {
        written_(framesWritten_);
    }
    return true;
}

bool GifWriter::appendOldest() {
    std::future<Encoded> oldest = std::move(inFlight_.front());
    inFlight_.pop_front();
    return append(oldest.get());
}

bool GifWriter::add(PixelSurface frame, int delayHundredths) {
    if (frame.width() != width_ || frame.height() != height_ || frame.format() != PixelFormat::argb32) {
        fail();
        return false;
    }
    auto made = std::make_shared<PixelSurface>(std::move(frame));
    return add([made] { return std::optional<PixelSurface>(std::move(*made)); }, delayHundredths);
}

bool GifWriter::add(FrameMaker make, int delayHundredths) {
    if (!gif_ || framesLeft_ == 0 || delayHundredths < 0 || delayHundredths > 65535) {
        fail();
        return false;
    }
    --framesLeft_;
    auto encode = [make = std::move(make), delayHundredths, width = width_, height = height_]() -> Encoded {
        const std::optional<PixelSurface> frame = make();
        if (!frame || frame->width() != width || frame->height() != height ||
            frame->format() != PixelFormat::argb32) {
            return std::nullopt;
        }
        return encodeFrame(*frame, delayHundredths);
    };
    if (workers_ == 1) {
        return append(encode());
    }
    if (static_cast<int>(inFlight_.size()) == workers_ && !appendOldest()) {
        return false;
    }
    try {
        inFlight_.push_back(std::async(std::launch::async, std::move(encode)));
    } catch (const std::system_error&) { // no thread to be had
        fail();
        return false;
    }
    return true;
}

bool GifWriter::finish() {
    while (gif_ && !inFlight_.empty()) {
        if (!appendOldest()) {
            return false;
        }
    }
    if (!gif_ || framesLeft_ != 0) {
        fail();
        return false;
    }
    std::unique_ptr<Gif> gif = std::move(gif_);
    return gif->close() && gif->file.commit().has_value();
}

} // namespace orvi
