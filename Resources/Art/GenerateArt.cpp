// Draws Orvi's mascot in its six poses (WebP), the wordmark (PNG), the white wordmark of the GIF
// export's badge (PNG, shaped as NoteGif::wordmarkAspect) and the five plants of a streak (PNG).
// Usage: orvi_art <output folder> [font file for the wordmark]
#include "OrviCore/Media/NoteGif.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor body(0xA6, 0xD9, 0x6A);
const QColor bodyShade(0x7F, 0xB3, 0x4B);
const QColor ink(0x0D, 0x10, 0x0E);
const QColor paper(0xF2, 0xF5, 0xF1);
const QColor blush(0xE5, 0x64, 0x5A);
constexpr int side = 512;

void eye(QPainter& p, QPointF centre, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawEllipse(centre, radius, radius * 1.15);
    p.setBrush(ink);
    p.drawEllipse(centre + QPointF(radius * 0.15, radius * 0.2), radius * 0.55, radius * 0.62);
    p.setBrush(paper);
    p.drawEllipse(centre + QPointF(radius * 0.35, -radius * 0.05), radius * 0.16, radius * 0.16);
}

void closedEye(QPainter& p, QPointF centre, double radius) {
    p.setPen(QPen(ink, 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(centre + QPointF(-radius, 0));
    lid.quadTo(centre + QPointF(0, radius * 0.9), centre + QPointF(radius, 0));
    p.drawPath(lid);
}

void heart(QPainter& p, QPointF centre, double size, QColor colour) {
    QPainterPath path;
    path.moveTo(centre + QPointF(0, size * 0.35));
    path.cubicTo(centre + QPointF(-size * 1.1, -size * 0.35), centre + QPointF(-size * 0.45, -size * 1.05),
                 centre + QPointF(0, -size * 0.4));
    path.cubicTo(centre + QPointF(size * 0.45, -size * 1.05), centre + QPointF(size * 1.1, -size * 0.35),
                 centre + QPointF(0, size * 0.35));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// The body, the cheeks and the feet every pose shares.
void base(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(bodyShade);
    p.drawEllipse(QPointF(200, 450), 46, 24);
    p.drawEllipse(QPointF(312, 450), 46, 24);
    QPainterPath blob;
    blob.moveTo(256, 70);
    blob.cubicTo(400, 70, 450, 200, 440, 300);
    blob.cubicTo(430, 400, 360, 450, 256, 450);
    blob.cubicTo(152, 450, 82, 400, 72, 300);
    blob.cubicTo(62, 200, 112, 70, 256, 70);
    p.setBrush(body);
    p.drawPath(blob);
    p.setBrush(QColor(blush.red(), blush.green(), blush.blue(), 90));
    p.drawEllipse(QPointF(150, 300), 30, 18);
    p.drawEllipse(QPointF(362, 300), 30, 18);
}

void smile(QPainter& p, double width, double depth) {
    p.setPen(QPen(ink, 12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    mouth.moveTo(256 - width / 2, 310);
    mouth.quadTo(256, 310 + depth, 256 + width / 2, 310);
    p.drawPath(mouth);
}

void arm(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(bodyShade, 34, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

const std::vector<std::pair<const char*, std::function<void(QPainter&)>>> poses = {
    {"hey",
     [](QPainter& p) {
         eye(p, {200, 220}, 34);
         eye(p, {312, 220}, 34);
         smile(p, 90, 50);
         arm(p, {420, 280}, {478, 170});
     }},
    {"writing",
     [](QPainter& p) {
         eye(p, {205, 235}, 30);
         eye(p, {307, 235}, 30);
         smile(p, 50, 18);
         p.setPen(Qt::NoPen);
         p.setBrush(paper);
         p.drawRoundedRect(QRectF(150, 340, 212, 90), 12, 12);
         arm(p, {400, 330}, {330, 380});
         p.setPen(QPen(blush, 14, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(330, 380), QPointF(300, 410));
     }},
    {"love",
     [](QPainter& p) {
         heart(p, {200, 225}, 40, blush);
         heart(p, {312, 225}, 40, blush);
         smile(p, 80, 40);
         heart(p, {440, 110}, 34, blush);
     }},
    {"question",
     [](QPainter& p) {
         eye(p, {200, 225}, 32);
         eye(p, {312, 225}, 26);
         p.setPen(QPen(ink, 12, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(230, 325), QPointF(282, 318));
         QFont font("sans");
         font.setPixelSize(150);
         font.setBold(true);
         p.setFont(font);
         p.setPen(ink);
         p.drawText(QRectF(370, 10, 140, 180), Qt::AlignCenter, "?");
     }},
    {"surprised",
     [](QPainter& p) {
         eye(p, {196, 215}, 40);
         eye(p, {316, 215}, 40);
         p.setPen(Qt::NoPen);
         p.setBrush(ink);
         p.drawEllipse(QPointF(256, 330), 26, 32);
         p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(166, 150), QPointF(220, 140));
         p.drawLine(QPointF(292, 140), QPointF(346, 150));
     }},
    {"wink",
     [](QPainter& p) {
         eye(p, {200, 225}, 34);
         closedEye(p, {312, 230}, 32);
         smile(p, 100, 45);
     }},
};

// "Orvi" in white, its glyphs' own outline scaled to fill the picture but for a thin margin, so
// that it sits centred in the badge's pill on any frame.
QImage gifWordmark(const QString& family) {
    constexpr int height = 526;
    const int width = static_cast<int>(std::lround(height * orvi::NoteGif::wordmarkAspect));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QFont font(family);
    font.setPixelSize(400);
    font.setWeight(QFont::ExtraBold);
    QPainterPath word;
    word.addText(0, 0, font, "Orvi");
    word.setFillRule(Qt::WindingFill); // glyph contours overlap where strokes meet
    const QRectF bounds = word.boundingRect();
    const double margin = 0.06 * height;
    const double scale =
        std::min((width - 2 * margin) / bounds.width(), (height - 2 * margin) / bounds.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width / 2.0, height / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(word, Qt::white);
    painter.end();
    return image;
}

// The drawn part of `image` (what is not fully transparent), centred on a square canvas of `side`
// that it fills: a badge frames the picture as a whole, so empty canvas would only make it smaller.
QImage fitted(const QImage& image, int side) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    if (ink.isEmpty()) {
        return image;
    }
    const int extent = std::max(ink.width(), ink.height());
    QImage square(extent, extent, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.drawImage(QPoint((extent - ink.width()) / 2, (extent - ink.height()) / 2), image, ink);
    p.end();
    return square.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A streak's plant in a pot: a sprout, a leafy stem, a flower, the flower drooping, and a bare
// brown stem once the streak has lapsed.
QImage plant(int stage) {
    constexpr int plantSide = 80;
    const QColor pot(0xC9, 0x7B, 0x4A);
    const QColor leaf = stage == 4 ? QColor(0x8A, 0x6E, 0x4B) : stage == 3 ? QColor(0xB5, 0xB8, 0x5A) : body;
    QImage image(plantSide, plantSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(pot);
    QPainterPath potShape;
    potShape.moveTo(22, 52);
    potShape.lineTo(58, 52);
    potShape.lineTo(52, 76);
    potShape.lineTo(28, 76);
    potShape.closeSubpath();
    p.drawPath(potShape);
    const double droop = stage == 3 ? 14 : 0;
    const double height = stage == 0 ? 18 : 34;
    p.setPen(QPen(leaf, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stem;
    stem.moveTo(40, 52);
    stem.quadTo(40, 52 - height / 2, 40 + droop, 52 - height + droop / 2);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(leaf);
    const int leaves = stage == 0 ? 1 : stage == 4 ? 0 : 2;
    for (int i = 0; i < leaves; ++i) {
        const double side = i == 0 ? -1 : 1;
        p.save();
        p.translate(40 + side * 2, 44 - i * 8);
        p.rotate(side * 35 + droop);
        p.drawEllipse(QPointF(side * 9, 0), 10, 5);
        p.restore();
    }
    if (stage == 2 || stage == 3) {
        const QPointF centre(40 + droop, 52 - height + droop / 2 - 6);
        p.setBrush(stage == 2 ? blush : QColor(0xC0, 0x8A, 0x7F));
        for (int petal = 0; petal < 5; ++petal) {
            const double angle = petal * 2 * M_PI / 5;
            p.drawEllipse(centre + QPointF(std::cos(angle) * 7, std::sin(angle) * 7), 6, 6);
        }
        p.setBrush(QColor(0xF2, 0xD0, 0x5A));
        p.drawEllipse(centre, 4.5, 4.5);
    }
    p.end();
    return fitted(image, plantSide);
}

// For PNG Qt reads the quality as the inverse of the compression: the default compresses well.
bool save(const QImage& image, const QString& path, const char* format, int quality = 90) {
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvi_art <output folder> [font file]\n");
        return 2;
    }
    QDir output(argv[1]);
    output.mkpath(".");
    QString family = "sans";
    if (argc > 2) {
        int id = QFontDatabase::addApplicationFont(argv[2]);
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            family = QFontDatabase::applicationFontFamilies(id).first();
        }
    }
    bool ok = true;
    for (const auto& [name, draw] : poses) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        base(painter);
        draw(painter);
        painter.end();
        ok = save(image, output.filePath(QString("orvi_mascot_%1.webp").arg(name)), "webp") && ok;
    }
    // As wide as the letters' ink, so that the wordmark starts where its view does; the height and
    // the baseline stay those of the font's line, centred.
    QFont font(family);
    font.setPixelSize(112);
    font.setWeight(QFont::ExtraBold);
    QPainterPath letters;
    letters.addText(0, 0, font, "orvi");
    const QRectF ink = letters.boundingRect();
    constexpr int wordmarkHeight = 132;
    constexpr int inkMargin = 2;
    const QFontMetricsF lines(font);
    QImage wordmark(static_cast<int>(std::ceil(ink.width())) + 2 * inkMargin, wordmarkHeight,
                    QImage::Format_ARGB32_Premultiplied);
    wordmark.fill(Qt::transparent);
    QPainter painter(&wordmark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(inkMargin - ink.left(), (wordmarkHeight - lines.height()) / 2 + lines.ascent());
    painter.fillPath(letters, body);
    painter.end();
    ok = save(wordmark, output.filePath("orvi-wordmark.png"), "png") && ok;
    ok = save(gifWordmark(family), output.filePath("orvi-gif-wordmark.png"), "png", -1) && ok;
    const char* stages[] = {"streak-sprout", "streak-leafy", "streak-bloom", "streak-wilting",
                            "streak-lapsed"};
    for (int stage = 0; stage < 5; ++stage) {
        ok = save(plant(stage), output.filePath(QString(stages[stage]) + ".png"), "png") && ok;
    }
    return ok ? 0 : 1;
}
