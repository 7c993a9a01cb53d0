#include "Orvi/Groups/DrawPictureView.h"
#include "Orvi/Groups/GroupPicture.h"
#include "Orvi/Groups/PicturePainting.h"
#include "Orvi/Media/MediaCache.h"
#include "Orvi/Media/PhotoStore.h"
#include "OrviCore/Media/MediaNormalizer.h"
#include "OrviCore/Render/DrawingContext.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <png.h>

#include <cmath>

#include "bench/RatioReport.h"

// The group picture pad: a drag change over 500 finished strokes beside the same on an empty pad;
// its PNG of 200 strokes beside the same drawing calls on a bare surface and libpng alone. Storing a
// 6000 × 4000 photo as the group's picture beside the normaliser alone. A 180-point tile at pixel
// ratio 2 from a 2048-pixel JPEG beside Qt decoding the whole file.

namespace {

using namespace orvi;

// A wavy stroke of 24 points, different for each index.
PictureStroke stroke(int index) {
    PictureStroke made{0xFF000000u | static_cast<uint32_t>(index * 2654435761u & 0xFFFFFF),
                       DrawPictureView::widths[index % 3],
                       {}};
    for (int i = 0; i < 24; ++i) {
        const double t = i / 23.0;
        made.points.push_back({t, 0.5 + 0.4 * std::sin(t * 6 + index)});
    }
    return made;
}

std::vector<PictureStroke> strokes(int count) {
    std::vector<PictureStroke> made;
    for (int i = 0; i < count; ++i) {
        made.push_back(stroke(i));
    }
    return made;
}

// One move of the finger: the stroke under it grows by a point and the pad shows it.
void dragChange(benchmark::State& state, int finished) {
    PicturePad pad;
    pad.resize(358, 358);
    pad.setStrokes(strokes(finished));
    QImage frame(pad.size(), QImage::Format_ARGB32_Premultiplied);
    PictureStroke current = stroke(7);
    for (auto _ : state) {
        current.points.push_back({0.5, 0.5});
        if (current.points.size() > 48) {
            current.points.resize(24);
        }
        pad.setCurrent(current);
        pad.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void BM_DragOver500Strokes(benchmark::State& state) {
    dragChange(state, 500);
}

void BM_DragOnAnEmptyPad(benchmark::State& state) {
    dragChange(state, 0);
}

void BM_RenderPicturePNG(benchmark::State& state) {
    const auto drawn = strokes(200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PicturePainting::renderPicturePNG(drawn, 768));
    }
}

// The same picture's RGB bytes, as libpng is given them.
std::vector<uint8_t> pictureRows(const std::vector<PictureStroke>& drawn) {
    QImage image;
    image.loadFromData(PicturePainting::renderPicturePNG(drawn, 768), "PNG");
    image = image.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image.height(); ++y) {
        rgb.insert(rgb.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * 3);
    }
    return rgb;
}

void BM_BareDrawingAndLibpng(benchmark::State& state) {
    const auto drawn = strokes(200);
    const std::vector<uint8_t> rgb = pictureRows(drawn);
    for (auto _ : state) {
        auto surface = PixelSurface::make(768, 768, PixelFormat::rgb24);
        {
            DrawingContext context(*surface);
            context.setFillColour({1, 1, 1, 1});
            context.fillRect({0, 0, 768, 768});
            for (const auto& each : drawn) {
                PicturePainting::drawPictureStroke(each.argb, each.points, each.width, context, 768);
            }
        }
        benchmark::DoNotOptimize(surface->bytes().data());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 768;
        image.height = 768;
        image.format = PNG_FORMAT_RGB;
        png_alloc_size_t size = 0;
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr);
        std::vector<uint8_t> bytes(size);
        png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
        benchmark::DoNotOptimize(bytes.data());
    }
}

QByteArray jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

std::span<const uint8_t> span(const QByteArray& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

const QByteArray& largePhoto() {
    static const QByteArray bytes = jpeg(6000, 4000);
    return bytes;
}

void BM_StorePicture(benchmark::State& state) {
    QTemporaryDir folder;
    const std::filesystem::path root(folder.path().toStdString());
    const FileStore files(root / "durable", root / "disposable");
    const PhotoStore photos(files, MediaCache(files));
    // The photo is made before the timing: this runs first, and its one iteration would otherwise
    // draw and encode the whole 6000 × 4000 picture.
    const std::span<const uint8_t> photo = span(largePhoto());
    for (auto _ : state) {
        auto stored = photos.store(photo);
        if (!stored) {
            state.SkipWithError("the picture was not stored");
            return;
        }
        (void)photos.remove(stored->photoID);
    }
}

void BM_NormalizeBackground(benchmark::State& state) {
    const std::span<const uint8_t> photo = span(largePhoto());
    for (auto _ : state) {
        benchmark::DoNotOptimize(MediaNormalizer::background(photo));
    }
}

struct TileFile {
    QTemporaryDir folder;
    std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "tile.jpg";
    TileFile() {
        QFile out(QString::fromStdString(file.string()));
        out.open(QIODevice::WriteOnly);
        out.write(jpeg(2048, 2048));
    }
};

void BM_GroupPictureTile(benchmark::State& state) {
    TileFile tile;
    for (auto _ : state) {
        GroupPicture picture(tile.file, 180, std::nullopt);
        // Waits asleep, as the app would, so the decoding thread has the processor to itself.
        QEventLoop read;
        QObject::connect(&picture, &GroupPicture::loaded, &read, &QEventLoop::quit);
        if (!picture.showsPicture()) {
            read.exec();
        }
    }
}

void BM_QtFullDecode(benchmark::State& state) {
    TileFile tile;
    for (auto _ : state) {
        QImageReader reader(QString::fromStdString(tile.file.string()));
        benchmark::DoNotOptimize(reader.read());
    }
}

BENCHMARK(BM_DragOver500Strokes);
BENCHMARK(BM_DragOnAnEmptyPad);
BENCHMARK(BM_RenderPicturePNG);
BENCHMARK(BM_BareDrawingAndLibpng);
BENCHMARK(BM_StorePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalizeBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupPictureTile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtFullDecode)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The tile is decoded at pixel ratio 2, as on a phone.
    setenv("QT_SCALE_FACTOR", "2", 0);
    return orvi::bench::qtRatiosMain<QApplication>(
        argc, argv,
        {{"BM_DragOver500Strokes", "BM_DragOnAnEmptyPad"},
         {"BM_RenderPicturePNG", "BM_BareDrawingAndLibpng"},
         {"BM_StorePicture", "BM_NormalizeBackground"},
         {"BM_GroupPictureTile/real_time", "BM_QtFullDecode/real_time"}});
}
