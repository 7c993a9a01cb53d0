#include "Orvi/Tools/FanBubbles.h"

#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/ImagePlacement.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <numbers>
#include <ranges>

namespace orvi {

namespace {

constexpr std::array<std::string_view, 16> fontNames{
    "unspecified", "classic", "strong", "modern", "serif", "typewriter", "script", "handwritten",
    "neat",        "rounded", "retro",  "tall",   "pixel", "sketch",     "block",  "groovy",
};

QColor glyph() {
    return colorFromARGB(OrviColour::text);
}

} // namespace

std::string_view fontCaseName(RevisionWire::TextFont face) {
    const auto index = static_cast<size_t>(face);
    return index < fontNames.size() ? fontNames[index] : fontNames[1];
}

FanBubble::FanBubble(double diameter, bool ringed, bool selected, std::function<void()> pick, QWidget* parent)
    : CircleButton(std::move(pick), parent), ringed_(ringed), selected_(selected) {
    const int frame = int(std::ceil(diameter));
    setFixedSize(frame, frame);
    accessibility::setSelected(this, selected);
}

void FanBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = circle();
    QPainterPath clip;
    clip.addEllipse(disc);
    painter.save();
    painter.setClipPath(clip);
    painter.fillPath(clip, colorFromARGB(OrviColour::background));
    paintFace(painter, disc);
    painter.restore();
    const double ring = ringed_ ? 3 : 1;
    painter.setPen(QPen(colorFromARGB(ringed_ ? OrviColour::accent : OrviColour::outline), ring));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
}

FontBubble::FontBubble(RevisionWire::TextFont face, double diameter, bool centred, bool selected,
                       std::function<void()> pick, QWidget* parent)
    : FanBubble(diameter, centred, selected, std::move(pick), parent), face_(face), centred_(centred) {
    const auto drawn = face == RevisionWire::TextFont::unspecified ? RevisionWire::TextFont::classic : face;
    accessibility::setIdentifier(this, "fan.font." + QString::fromUtf8(fontCaseName(face)));
    accessibility::setLabel(
        this, localized("fan_font").arg(localized("font_" + QString::fromUtf8(fontCaseName(drawn)))));
}

void FontBubble::paintFace(QPainter& painter, const QRectF& circle) {
    const double size = centred_ ? 15 : 12;
    QFont font;
    if (const auto face = CanonicalFonts::textFace(face_)) {
        font = QFont(face->value.familyName());
        font.setStyleName(face->value.styleName());
    }
    font.setPixelSize(int(size));
    painter.setFont(font);
    painter.setPen(glyph());
    painter.drawText(circle, Qt::AlignCenter | Qt::TextSingleLine, localized("fan_font_sample"));
}

ShapeKindBubble::ShapeKindBubble(ShapeKind kind, bool selected, std::function<void()> pick, QWidget* parent)
    : FanBubble(side, selected, selected, std::move(pick), parent), kind_(kind) {
    const QString name = QString::fromUtf8(rawValue(kind));
    accessibility::setIdentifier(this, "fan.shape." + name);
    accessibility::setLabel(this, localized("fan_shape_" + name));
}

void ShapeKindBubble::paintFace(QPainter& painter, const QRectF& circle) {
    const double m = std::min(circle.width(), circle.height());
    const QRectF box = circle.adjusted(0.28 * m, 0.28 * m, -0.28 * m, -0.28 * m);
    QPen pen(glyph(), 0.07 * m, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind_) {
    case ShapeKind::rectangle:
        painter.drawRect(box);
        return;
    case ShapeKind::ellipse:
        painter.drawEllipse(box);
        return;
    case ShapeKind::line:
        painter.drawLine(box.bottomLeft(), box.topRight());
        return;
    default:
        break;
    }
    const int n = sides(kind_);
    std::vector<QPointF> corners;
    for (int k = 0; k < n; ++k) {
        const double t = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / n;
        corners.emplace_back(std::cos(t), std::sin(t));
    }
    const auto [minX, maxX] = std::ranges::minmax(corners | std::views::transform(&QPointF::x));
    const auto [minY, maxY] = std::ranges::minmax(corners | std::views::transform(&QPointF::y));
    QPolygonF polygon;
    for (const QPointF& corner : corners) {
        polygon << QPointF(box.left() + box.width() * (corner.x() - minX) / (maxX - minX),
                           box.top() + box.height() * (corner.y() - minY) / (maxY - minY));
    }
    painter.drawPolygon(polygon);
}

FrameStyleBubble::FrameStyleBubble(std::optional<ImageFrame> frame, const QString& name, const QString& id,
                                   bool selected, std::function<void()> pick, QWidget* parent)
    : FanBubble(side, selected, selected, std::move(pick), parent), frame_(std::move(frame)) {
    accessibility::setIdentifier(this, "fan.frame-style." + id);
    // One pass: a name holding "%1" stays as it is.
    accessibility::setLabel(this, frame_ ? localized("fan_frame_style").arg(name) : name);
}

void FrameStyleBubble::paintFace(QPainter& painter, const QRectF& circle) {
    const QColor accent = colorFromARGB(OrviColour::accent);
    if (!frame_) {
        const QPixmap mark =
            iconImage(OrviIcon::x, accent, QSize(18, 18) * painter.device()->devicePixelRatioF());
        if (!mark.isNull()) {
            painter.drawPixmap(QRectF(circle.center().x() - 9, circle.center().y() - 9, 18, 18), mark,
                               QRectF(mark.rect()));
        }
        return;
    }
    // The core's border painter draws the sample once per size and scale.
    const double scale = painter.device()->devicePixelRatioF();
    const QSize pixels = (circle.size() * scale).toSize();
    if (sample_.size() != pixels) {
        sample_ = QImage();
        if (auto surface = PixelSurface::make(pixels.width(), pixels.height())) {
            {
                DrawingContext context(*surface);
                context.scale(scale, scale);
                const double s = 0.34 * std::min(circle.width(), circle.height());
                const double wc = std::clamp(double(frame_->width), 0.08, 0.22);
                const double lift = frame_->style == RevisionWire::FrameStyle::polaroid ? 1.25 * s * wc : 0;
                const Rect picture{circle.width() / 2 - s / 2, circle.height() / 2 - s / 2 - lift, s, s};
                ImagePlacement::paintBorder(context, picture, s * double(frame_->corner) * 0.5, s * wc,
                                            frame_->style, OrviColour::accent);
            }
            sample_ = surfaceImage(*surface);
            sample_.setDevicePixelRatio(scale);
        }
    }
    painter.drawImage(circle.topLeft(), sample_);
}

} // namespace orvi
