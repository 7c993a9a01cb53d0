#include "Orvi/Canvas/Model/DraftComposite.h"
#include "Orvi/Canvas/Model/PaintMarks.h"
#include "OrviCore/Render/DrawingContext.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>

// Writes the composite pictures of kept drafts into PNG files in the build folder (gallery/), for
// people to look at: square and 3:4 paper, colour, blank and photo grounds, with and without alpha.
namespace orvi {
namespace {

std::string galleryFile(const std::string& name) {
    QDir folder(ORVI_TEST_OUTPUT_DIR "/gallery");
    folder.mkpath(".");
    return folder.filePath(QString::fromStdString(name + ".png")).toStdString();
}

PixelSurface photo(PixelFormat format) {
    auto surface = *PixelSurface::make(300, 300, format);
    DrawingContext context(surface);
    context.setFillColour(RGBA::fromARGB(0xFF2E7D32));
    context.fillRect({0, 0, 300, 150});
    context.setFillColour(RGBA::fromARGB(0xFF1565C0));
    context.fillEllipse({60, 120, 180, 160});
    return surface;
}

std::vector<Mark> marks() {
    std::vector<NormalizedPoint> points;
    for (uint32_t index = 0; index <= 40; ++index) {
        auto t = static_cast<float>(index) / 40;
        points.push_back({0.15F + 0.7F * t, 0.5F + 0.2F * std::sin(t * 6.28F), std::nullopt, index * 16});
    }
    return {Mark::ink(*Stroke::make("s", "u", "d", DrawingTool::pen, 0xFFD81B60, 0.02F, points, 1, {}, {}))};
}

TEST(CanvasGallery, DraftComposites) {
    auto opaque = photo(PixelFormat::rgb24);
    auto clear = photo(PixelFormat::argb32);
    auto square = *CanvasPhoto::make("square", 1000, 1000, false);
    struct Case {
        std::string name;
        CanvasBackground background;
        const PixelSurface* paperPhoto;
    };
    for (const auto& [name, background, paperPhoto] : std::vector<Case>{
             {"draft-colour-3x4", CanvasBackground::colour(0xFFFFF4C2), nullptr},
             {"draft-blank-3x4", CanvasBackground::blank(), nullptr},
             {"draft-photo-1x1", CanvasBackground::photo(square), &opaque},
             {"draft-photo-alpha-1x1", CanvasBackground::photo(square), &clear},
         }) {
        auto png = renderDraftComposite(background, marks(), {}, paperPhoto);
        ASSERT_TRUE(png) << name;
        std::ofstream(galleryFile(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
}

// A note of every kind of mark, painted by the canvas's one painter onto paper with round corners:
// a stroke in a restyled colour, a framed picture, a shape and a text box.
TEST(CanvasGallery, MixedMarks) {
    auto picture = std::make_shared<const PixelSurface>(photo(PixelFormat::argb32));
    auto stroke = marks().front();
    auto restyle = *StyleEdit::make("r", "u", "d", "s", 0xFF6A1B9A);
    auto framed = *Sticker::make(
        "p", "u", "d", "img", {0.3F, 0.3F, std::nullopt, std::nullopt}, 0.4F, 8, 1, std::nullopt,
        ImageFrame(0xFFFFFFFF, 0.06F, 0.2F, RevisionWire::FrameStyle::polaroid), std::nullopt);
    auto shape = *Sticker::make("h", "u", "d", "", {0.7F, 0.75F, std::nullopt, std::nullopt}, 0.35F, 0, 1.4F,
                                std::nullopt, std::nullopt,
                                PlacedShape::make(ShapeKind::hexagon, 0xFF00897B, 0.02F, 0.3F));
    auto text = *Sticker::make("t", "u", "d", "", {0.35F, 0.8F, std::nullopt, std::nullopt}, 0.4F, -6, 2.5F,
                               WrittenText{"Hello!", RevisionWire::TextFont::serif, 0xFF1B1B1F, 0xCCFFF4C2},
                               std::nullopt, std::nullopt);
    std::vector<Mark> note{Mark::image(framed), stroke, Mark::restyle(restyle), Mark::image(shape),
                           Mark::image(text)};
    auto surface = *PixelSurface::make(600, 800);
    {
        DrawingContext context(surface);
        context.setFillColour(RGBA::fromARGB(0xFFDCE7FA));
        context.fillRect({0, 0, 600, 800});
        paintMarks(context, note, {{"img", picture}}, nullptr, {0, 0, 600, 800}, 6);
    }
    ASSERT_TRUE(surface.writePNG(galleryFile("marks-mixed-3x4")));
}

} // namespace
} // namespace orvi
