#include "OrviCore/Media/MediaNormalizer.h"

#include "OrviCore/Canvas/PictureBox.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/JPEGEncoder.h"
#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Codecs/WebPEncoder.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace orvi::MediaNormalizer {

namespace {

struct Area {
    double x;
    double y;
    double width;
    double height;
};

// The lossy quality of a framed background.
constexpr int framedWebPQuality = 90;

// The EXIF orientation that turns a picture clockwise by 0 to 3 quarters.
constexpr int orientationOfTurns[4] = {1, 6, 3, 8};

// From a stored picture of width × height to the picture shown with `orientation`.
cairo_matrix_t orientationMatrix(int orientation, double width, double height) {
    cairo_matrix_t m;
    switch (orientation) {
    case 2: // mirrored across
        cairo_matrix_init(&m, -1, 0, 0, 1, width, 0);
        break;
    case 3: // half a turn
        cairo_matrix_init(&m, -1, 0, 0, -1, width, height);
        break;
    case 4: // mirrored down
        cairo_matrix_init(&m, 1, 0, 0, -1, 0, height);
        break;
    case 5: // mirrored along the main diagonal
        cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
        break;
    case 6: // a quarter turn clockwise
        cairo_matrix_init(&m, 0, 1, -1, 0, height, 0);
        break;
    case 7: // mirrored along the other diagonal
        cairo_matrix_init(&m, 0, -1, -1, 0, height, width);
        break;
    case 8: // a quarter turn anticlockwise
        cairo_matrix_init(&m, 0, -1, 1, 0, 0, width);
        break;
    default:
        cairo_matrix_init_identity(&m);
        break;
    }
    return m;
}

// Draws `area` of the stored picture of storedWidth × storedHeight, shown with `orientation`, into a
// new surface of `target` size. `decoded` is the stored picture at its own or a reduced size.
std::optional<PixelSurface> drawShown(const PixelSurface& decoded, int64_t storedWidth, int64_t storedHeight,
                                      int orientation, const Area& area, MediaPolicy::Dimensions target,
                                      PixelFormat format, cairo_filter_t filter) {
    std::optional<PixelSurface> surface =
        PixelSurface::make(static_cast<int>(target.width), static_cast<int>(target.height), format);
    if (!surface) {
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface->cairo());
    cairo_scale(cr, static_cast<double>(target.width) / area.width,
                static_cast<double>(target.height) / area.height);
    cairo_translate(cr, -area.x, -area.y);
    const cairo_matrix_t shown =
        orientationMatrix(orientation, static_cast<double>(storedWidth), static_cast<double>(storedHeight));
    cairo_transform(cr, &shown);
    cairo_scale(cr, static_cast<double>(storedWidth) / decoded.width(),
                static_cast<double>(storedHeight) / decoded.height());
    cairo_set_source_surface(cr, decoded.cairo(), 0, 0);
    // Padding keeps the smoothing filter from fading the picture's outer pixels into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

bool withinSideLimit(const ImageHeader& header) {
    const auto fits = [](int64_t side) { return side >= 1 && side <= maxSide; };
    return fits(header.width) && fits(header.height);
}

// Decodes only as much as `target`, the size of `area` of the shown picture, needs.
std::optional<PixelSurface> decodeArea(std::span<const uint8_t> bytes, const ImageHeader& header,
                                       int orientation, const Area& area, MediaPolicy::Dimensions target,
                                       PixelFormat format) {
    const double across = static_cast<double>(target.width) / area.width;
    const double down = static_cast<double>(target.height) / area.height;
    const auto needed = [](int64_t side, double scale) {
        return std::min(side, static_cast<int64_t>(std::ceil(static_cast<double>(side) * scale)));
    };
    // A sideways picture's stored rows run down the shown one.
    const bool sideways = orientation >= 5;
    const std::optional<PixelSurface> decoded =
        ImageDecoder::decode(bytes, needed(header.width, sideways ? down : across),
                             needed(header.height, sideways ? across : down));
    if (!decoded) {
        return std::nullopt;
    }
    return drawShown(*decoded, header.width, header.height, orientation, area, target, format,
                     CAIRO_FILTER_GOOD);
}

std::optional<Image> backgroundJPEG(const std::optional<PixelSurface>& picture) {
    if (!picture) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> jpeg =
        JPEGEncoder::encode(*picture, MediaPolicy::backgroundJPEGQuality);
    if (!jpeg) {
        return std::nullopt;
    }
    return Image{std::move(*jpeg), picture->width(), picture->height()};
}

// The centre of the picture cut to the aspect of the frame's picture box, drawn into that box with
// the frame, on a transparent ground of the picture's size.
std::optional<PixelSurface> framedPicture(const PixelSurface& picture, const ImageFrame& frame) {
    const float width = static_cast<float>(picture.width());
    const float height = static_cast<float>(picture.height());
    const PictureBox box = pictureWithin(frame, width, height);
    const float aspect = box.width() / box.height();
    if (!std::isfinite(aspect) || aspect <= 0) {
        return std::nullopt;
    }
    const float cutWidth = std::min(aspect * height, width);
    const float cutHeight = cutWidth / aspect;
    const float x = (width - cutWidth) / 2;
    const float y = (height - cutHeight) / 2;
    const auto round = [](float v) { return std::floor(v + 0.5f); };
    const Area cut{round(x), round(y), round(x + cutWidth) - round(x), round(y + cutHeight) - round(y)};
    if (cut.width < 1 || cut.height < 1) {
        return std::nullopt;
    }
    const std::optional<PixelSurface> cutOut =
        drawShown(picture, picture.width(), picture.height(), 1, cut,
                  {static_cast<int64_t>(cut.width), static_cast<int64_t>(cut.height)}, PixelFormat::argb32,
                  CAIRO_FILTER_NEAREST);
    std::optional<PixelSurface> framed = PixelSurface::make(picture.width(), picture.height());
    if (!cutOut || !framed) {
        return std::nullopt;
    }
    DrawingContext context(*framed);
    ImagePlacement::paintFramed(context, *cutOut, {box.left, box.top, box.width(), box.height()}, frame);
    return framed;
}

} // namespace

MediaPolicy::Dimensions targetSize(int64_t width, int64_t height, int64_t longEdge) {
    const int64_t longest = std::max(width, height);
    if (longEdge >= longest) {
        return {width, height};
    }
    const float scale = static_cast<float>(longEdge) / static_cast<float>(longest);
    const auto side = [scale](int64_t length) {
        return std::max<int64_t>(1,
                                 static_cast<int64_t>(std::floor(scale * static_cast<float>(length) + 0.5f)));
    };
    return {side(width), side(height)};
}

std::optional<PixelSurface> upright(std::span<const uint8_t> bytes, int64_t longEdge, bool opaque) {
    const std::optional<ImageHeader> header = ImageDecoder::header(bytes);
    if (!header || !withinSideLimit(*header)) {
        return std::nullopt;
    }
    const bool sideways = header->turnsSideways();
    const int64_t shownWidth = sideways ? header->height : header->width;
    const int64_t shownHeight = sideways ? header->width : header->height;
    const Area whole{0, 0, static_cast<double>(shownWidth), static_cast<double>(shownHeight)};
    return decodeArea(bytes, *header, header->orientation, whole,
                      targetSize(shownWidth, shownHeight, longEdge),
                      opaque ? PixelFormat::rgb24 : PixelFormat::argb32);
}

std::optional<PixelSurface> rotated(const PixelSurface& image, int64_t quarterTurns) {
    if (quarterTurns < 0 || quarterTurns > 3) {
        return std::nullopt;
    }
    const int64_t width = image.width();
    const int64_t height = image.height();
    const bool sideways = quarterTurns % 2 == 1;
    const MediaPolicy::Dimensions turned{sideways ? height : width, sideways ? width : height};
    const Area whole{0, 0, static_cast<double>(turned.width), static_cast<double>(turned.height)};
    // No turn is a copy of the picture as it is; a turned one has an alpha channel.
    const PixelFormat format = quarterTurns == 0 ? image.format() : PixelFormat::argb32;
    return drawShown(image, width, height, orientationOfTurns[quarterTurns], whole, turned, format,
                     CAIRO_FILTER_NEAREST);
}

std::optional<Image> background(std::span<const uint8_t> bytes) {
    return backgroundJPEG(upright(bytes, MediaPolicy::backgroundLongEdge, true));
}

std::optional<Image> cropBackground(std::span<const uint8_t> bytes, const PhotoCrop& crop) {
    const std::optional<ImageHeader> header = ImageDecoder::header(bytes);
    if (!header || !withinSideLimit(*header) || crop.quarterTurns < 0 || crop.quarterTurns > 3) {
        return std::nullopt;
    }
    const bool sideways = crop.quarterTurns % 2 == 1;
    const std::optional<PhotoCrop::PixelRect> cut =
        crop.pixels(sideways ? header->height : header->width, sideways ? header->width : header->height);
    if (!cut || cut->width < 1 || cut->height < 1) {
        return std::nullopt;
    }
    const Area area{static_cast<double>(cut->x), static_cast<double>(cut->y), static_cast<double>(cut->width),
                    static_cast<double>(cut->height)};
    // Capped like every other background, so a full camera photo neither exhausts memory nor
    // exceeds the upload limits.
    const std::optional<PixelSurface> picture =
        decodeArea(bytes, *header, orientationOfTurns[crop.quarterTurns], area,
                   targetSize(cut->width, cut->height, MediaPolicy::backgroundLongEdge), PixelFormat::argb32);
    if (!picture || !crop.frame || !crop.frame->isVisible()) {
        return backgroundJPEG(picture);
    }
    const std::optional<PixelSurface> framed = framedPicture(*picture, *crop.frame);
    if (!framed) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> webp = WebPEncoder::encode(*framed, framedWebPQuality);
    if (!webp) {
        return std::nullopt;
    }
    return Image{std::move(*webp), framed->width(), framed->height()};
}

const std::vector<int64_t>& stickerLongEdges() {
    static const std::vector<int64_t> edges = [] {
        std::vector<int64_t> tried;
        for (int64_t edge = MediaPolicy::stickerLongEdge; edge >= MediaPolicy::stickerMinLongEdge;
             edge = static_cast<int64_t>(static_cast<float>(edge) * 0.85f)) {
            tried.push_back(edge);
        }
        return tried;
    }();
    return edges;
}

std::optional<Image> sticker(std::span<const uint8_t> bytes) {
    for (const int64_t longEdge : stickerLongEdges()) {
        const std::optional<PixelSurface> picture = upright(bytes, longEdge, false);
        if (!picture) {
            return std::nullopt;
        }
        const std::optional<std::vector<uint8_t>> rgba =
            MediaPixels::imagePixels(picture->width(), picture->height(), *picture);
        std::optional<std::vector<uint8_t>> png =
            rgba ? PNGEncoder::encode(*rgba, picture->width(), picture->height()) : std::nullopt;
        if (!png) {
            return std::nullopt;
        }
        if (static_cast<int64_t>(png->size()) <= MediaPolicy::maxStickerBytes) {
            return Image{std::move(*png), picture->width(), picture->height()};
        }
    }
    return std::nullopt;
}

} // namespace orvi::MediaNormalizer
