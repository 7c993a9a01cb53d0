#include "Orvi/Canvas/Surface/ClippedInk.h"
#include "Orvi/Canvas/Surface/PaintPool.h"
#include "Orvi/Canvas/Surface/PaperPainting.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "bench/RenderScenes.h"
#include "tests/Orvi/Canvas/Surface/SurfaceTesting.h"

#include <cmath>
#include <numbers>

namespace orvi::testing {
namespace {

// The largest difference of any channel between two surfaces of one size.
int largestDifference(const PixelSurface& a, const PixelSurface& b, const QRect& within = {}) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    const QRect area = within.isNull() ? QRect(0, 0, a.width(), a.height()) : within;
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const uint32_t p = a.pixel(x, y);
            const uint32_t q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                                     static_cast<int>((q >> shift) & 0xFF)));
            }
        }
    }
    return largest;
}

// The mean difference of all channels of two surfaces of one size.
double meanDifference(const PixelSurface& a, const PixelSurface& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                sum += std::abs(static_cast<int>((a.pixel(x, y) >> shift) & 0xFF) -
                                static_cast<int>((b.pixel(x, y) >> shift) & 0xFF));
            }
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

// The paper as one direct pass paints it, at the view's own box and size.
PixelSurface directPaint(const DrawingCanvasUIView& view, const CanvasModel& model,
                         const CanvasGeometry::Box& box) {
    PixelSurface surface = *PixelSurface::make(view.width(), view.height());
    DrawingContext context(surface);
    PaperPainting::paint(
        context,
        {{model.document().draft().background, model.document().draft().visibleMarks()}, nullptr, {}}, box);
    return surface;
}

class SurfacePixelsTest : public SurfaceTest {
  protected:
    void drawSome() {
        for (int i = 0; i < 4; ++i) {
            QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(40, 60 + 70 * i));
            for (int x = 40; x <= 260; x += 20) {
                QTest::mouseMove(view.get(), QPoint(x, 60 + 70 * i + (x % 40)));
            }
            QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(260, 60 + 70 * i));
        }
    }
};

TEST_F(SurfacePixelsTest, TheFinishedImageIsTheDraftPaintedAndTheFrameShowsIt) {
    model->starts().startOnPlainPaper(0xFFFFF3D6);
    drawSome();
    compose();
    ASSERT_TRUE(view->finishedImage());
    const PixelSurface direct = directPaint(*view, *model, view->touches().viewedBox());
    EXPECT_LE(largestDifference(*view->finishedImage(), direct), 1);
    EXPECT_LE(largestDifference(*view->frame(), direct), 1);
}

TEST_F(SurfacePixelsTest, AnAppendedStrokeLeavesEveryOtherPixelAsItWas) {
    drawSome();
    compose();
    const PixelSurface* before = view->finishedImage();
    ASSERT_TRUE(before);
    PixelSurface kept = *PixelSurface::make(before->width(), before->height());
    std::ranges::copy(before->bytes(), kept.bytes().begin());
    kept.markDirty();
    QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseMove(view.get(), QPoint(130, 25));
    QTest::mouseMove(view.get(), QPoint(160, 20));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(160, 20));
    compose();
    EXPECT_EQ(view->finishedImage(), before) << "painted over, not made again";
    // Far from the new stroke nothing changed, and the stroke itself did change pixels.
    EXPECT_EQ(largestDifference(*view->finishedImage(), kept, QRect(0, 80, 300, 320)), 0);
    EXPECT_GT(largestDifference(*view->finishedImage(), kept, QRect(90, 0, 80, 40)), 100);
}

// A pen stroke shown while it grows, each sample repainting only its dirty rectangle, leaves the
// frame as a repaint of the whole view leaves it: in the paper's middle, along an edge and round
// two of its rounded corners.
TEST_F(SurfacePixelsTest, AGrowingStrokeRepaintedInPiecesEqualsAWholeRepaint) {
    model->starts().startOnPlainPaper(0xFFFFF3D6);
    drawSome();
    compose();
    const std::vector<std::vector<QPointF>> paths{
        {{60, 200}, {90, 210}, {120, 190}, {150, 230}, {180, 200}, {200, 260}},
        {{1, 100}, {3, 140}, {2, 180}, {4, 220}},
        {{12, 40}, {2, 9}, {9, 2}, {40, 12}},
        {{280, 396}, {298, 398}, {299, 380}, {296, 350}},
    };
    for (size_t index = 0; index < paths.size(); ++index) {
        const std::vector<QPointF>& path = paths[index];
        tablet(QEvent::TabletPress, path.front(), 0.6);
        view->repaint(view->lastInvalidated());
        for (size_t i = 1; i < path.size(); ++i) {
            tablet(QEvent::TabletMove, path[i], 0.3 + 0.1 * static_cast<double>(i));
            view->repaint(view->lastInvalidated());
        }
        ASSERT_TRUE(view->frame());
        PixelSurface pieces = *PixelSurface::make(view->frame()->width(), view->frame()->height());
        std::ranges::copy(view->frame()->bytes(), pieces.bytes().begin());
        pieces.markDirty();
        view->repaint();
        EXPECT_EQ(largestDifference(pieces, *view->frame()), 0) << "path " << index;
        tablet(QEvent::TabletRelease, path.back(), 0.6);
        compose();
    }
}

TEST(PaperPainting, APaintInBandsOnAllCoresEqualsOnePass) {
    std::vector<Mark> marks;
    for (Stroke& stroke : bench::note()) {
        marks.push_back(Mark::ink(std::move(stroke)));
    }
    const PaperContent content{{CanvasBackground::blank(), marks}, nullptr, {}};
    const CanvasGeometry::Box box{0, 0, 600, 600};
    CanvasTiles tiles([](std::function<void()>) {});
    PaperPainting::Reaches reaches;
    for (const Mark& mark : marks) {
        if (const std::optional<Rect> reach = tiles.reach(mark, box)) {
            reaches.emplace(mark.id(), *reach);
        }
    }
    const std::optional<PixelSurface> bands =
        PaperPainting::paintInBands(content, reaches, box, 1, 600, 600, PaintPool::run);
    ASSERT_TRUE(bands);
    PixelSurface one = *PixelSurface::make(600, 600);
    {
        DrawingContext context(one);
        PaperPainting::paint(context, content, box);
    }
    EXPECT_LE(largestDifference(*bands, one), 1);
}

// A slow spiral out from the middle, as a pen drawing circles leaves it: each loop crosses the rows
// of a rectangle it passes again on the far side and further out.
std::vector<NormalizedPoint> spiral(size_t count) {
    std::vector<NormalizedPoint> points;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * 0.05;
        const double r = 0.05 + static_cast<double>(i) * 0.0012;
        points.push_back({static_cast<float>(0.5 + r * std::cos(t)),
                          static_cast<float>(0.5 + r * std::sin(t)), std::nullopt,
                          static_cast<uint32_t>(i * 8)});
    }
    return points;
}

// Right across the middle, far down and round, and back up through the middle: the line crosses
// itself in rows it left between the two passes.
std::vector<NormalizedPoint> returning() {
    std::vector<NormalizedPoint> points;
    for (int i = 0; i <= 40; ++i) {
        points.push_back({0.2f + 0.015f * static_cast<float>(i), 0.5f, std::nullopt, 0});
    }
    for (int i = 1; i <= 40; ++i) {
        const double t = std::numbers::pi * i / 40;
        points.push_back({static_cast<float>(0.65 - 0.075 * (1 - std::cos(t))),
                          static_cast<float>(0.5 + 0.4 * std::sin(t / 2) + 0.05 * std::sin(t)), std::nullopt,
                          0});
    }
    for (int i = 1; i <= 40; ++i) {
        points.push_back({0.5f, 0.9f - 0.015f * static_cast<float>(i), std::nullopt, 0});
    }
    return points;
}

// Lines repainted in many small rectangles, as a growing stroke's dirty rectangles are, and in one at
// the line's end: thin and wide, opaque and translucent, round and square caps, lines that leave a
// rectangle's rows and come back, one crossing itself translucent, whole pixels and fractions, at
// three scales, the rectangle cut again by the paper's rounded corners.
TEST(ClippedInk, ALineWithinAClipPaintsThePixelsOfTheWholeLine) {
    struct Line {
        std::string name;
        DrawingTool tool;
        float widthFactor;
        uint32_t argb;
        std::vector<NormalizedPoint> points;
    };
    StrokeNoise thin("thin");
    StrokeNoise wide("wide");
    StrokeNoise marker("thin");
    const std::vector<Line> lines{
        {"thin", DrawingTool::pen, 1, 0xFF2050C0u, bench::wander(thin, 400, 0.01f)},
        {"wide translucent", DrawingTool::pen, 5, 0xC02050C0u, bench::wander(wide, 400, 0.01f)},
        {"highlighter", DrawingTool::highlighter, 1, 0xC0E0C020u, bench::wander(marker, 400, 0.01f)},
        {"spiral", DrawingTool::pen, 3, 0x902050C0u, spiral(300)},
        {"returning", DrawingTool::pen, 4, 0x80C02050u, returning()},
    };
    constexpr int side = 240;
    for (const double scale : {1.0, 2.0, 0.75}) {
        for (const Line& line : lines) {
            Stroke stroke = bench::strokeOf(line.tool, 1, "line", line.points, line.argb);
            stroke.width *= line.widthFactor;
            const int pixels = static_cast<int>(side * scale);
            // In device pixels, as the surface's dirty rectangles are.
            std::vector<Rect> clips;
            for (const double at : {0.0, 17.5, 61.25, 100.0, 127.0, 150.75, 210.5}) {
                for (const double down : {3.0, 44.5, 90.0, 111.75, 133.25, 200.0}) {
                    clips.push_back({at * scale, down * scale, 37.5 * scale, 29 * scale});
                }
            }
            const NormalizedPoint end = line.points.back();
            clips.push_back({end.x * pixels - 20, end.y * pixels - 15, 40, 30});
            int differing = 0;
            for (const Rect& clip : clips) {
                PixelSurface whole = *PixelSurface::make(pixels, pixels);
                PixelSurface part = *PixelSurface::make(pixels, pixels);
                for (PixelSurface* surface : {&whole, &part}) {
                    DrawingContext context(*surface);
                    context.addRect(clip);
                    context.clipToPath();
                    context.scale(scale, scale);
                    context.addRoundedRect({0, 0, side, side}, PaperPainting::corner);
                    context.clipToPath(FillRule::winding);
                    if (surface == &whole) {
                        StrokeRenderer::paint(context, stroke, side, side);
                    } else {
                        paintWithinClip(context, stroke, side, side);
                    }
                }
                const QRect within = QRectF(clip.x, clip.y, clip.width, clip.height).toAlignedRect() &
                                     QRect(0, 0, pixels, pixels);
                differing += largestDifference(whole, part, within) == 0 ? 0 : 1;
            }
            EXPECT_EQ(differing, 0) << line.name << " at scale " << scale;
        }
    }
}

TEST_F(SurfacePixelsTest, ZoomedTilesAtTheirOwnScaleMatchADirectPaint) {
    drawSome();
    compose();
    // Two fingers spread to twice their distance: the tiles of level 1 are then at their own scale.
    touches({{1, QEventPoint::State::Pressed, {100, 200}}, {2, QEventPoint::State::Pressed, {200, 200}}});
    touches({{1, QEventPoint::State::Updated, {50, 200}}, {2, QEventPoint::State::Updated, {250, 200}}});
    ASSERT_TRUE(view->viewportMoving());
    const CanvasGeometry::Box box = view->touches().viewedBox();
    // The first draw wants the tiles; each later turn of the loop stores one.
    compose();
    for (int turn = 0; turn < 60; ++turn) {
        QCoreApplication::processEvents();
    }
    compose();
    ASSERT_TRUE(view->viewportMoving());
    const PixelSurface direct = directPaint(*view, *model, box);
    ASSERT_FLOAT_EQ(box.width, 600);
    EXPECT_LE(largestDifference(*view->frame(), direct), 1);
    // Spread on to 2.5 times: the same tiles, scaled, come close to a direct paint.
    touches({{1, QEventPoint::State::Updated, {25, 200}}, {2, QEventPoint::State::Updated, {275, 200}}});
    compose();
    const CanvasGeometry::Box wider = view->touches().viewedBox();
    ASSERT_FLOAT_EQ(wider.width, 750);
    EXPECT_LE(meanDifference(*view->frame(), directPaint(*view, *model, wider)), 2.0);
}

TEST(DrawingCanvasUIView, TheEyedropperReadsAPixelUnpremultipliedAndOpaque) {
    PixelSurface image = *PixelSurface::make(4, 4);
    auto bytes = image.bytes();
    // Premultiplied red 64 at alpha 128, in the native-endian ARGB word of (1, 2).
    const uint32_t pixel = 0x80400000u;
    std::memcpy(bytes.data() + 2 * image.stride() + 4, &pixel, 4);
    image.markDirty();
    EXPECT_EQ(DrawingCanvasUIView::pixelARGB(image, 1.5, 2.5, 1), 0xFF800000u);
    EXPECT_EQ(DrawingCanvasUIView::pixelARGB(image, 0.5, 1, 2), 0xFF800000u);
    EXPECT_EQ(DrawingCanvasUIView::pixelARGB(image, 0, 0, 1), std::nullopt) << "a transparent pixel";
    EXPECT_EQ(DrawingCanvasUIView::pixelARGB(image, 4, 0, 1), std::nullopt);
    EXPECT_EQ(DrawingCanvasUIView::pixelARGB(image, -0.5, 0, 1), std::nullopt);
}

} // namespace
} // namespace orvi::testing
