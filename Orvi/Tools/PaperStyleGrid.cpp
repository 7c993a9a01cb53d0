#include "Orvi/Tools/PaperStyleGrid.h"

#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "OrviCore/Render/PaperTextureRenderer.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr int header = 44;
constexpr double gridSpacing = 8;
constexpr double gridInset = 4;
constexpr double squareCorner = 12;
constexpr double nameHeight = 20;
constexpr double smallest = 56;
constexpr float leastMark = 1.0f / 80;

// One paper style: its sample in the paper colour, outlined when chosen, over its name.
class PaperCell : public QAbstractButton {
  public:
    PaperCell(const QImage& texture, QString name, bool selected, double sample, std::function<void()> tap)
        : texture_(QPixmap::fromImage(texture.scaled(QSize(qRound(sample), qRound(sample)),
                                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation))),
          selected_(selected), sample_(sample) {
        setText(std::move(name));
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(tap));
    }
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF square((width() - sample_) / 2, 0, sample_, sample_);
        QPainterPath shape;
        shape.addRoundedRect(square, squareCorner, squareCorner);
        painter.save();
        painter.setClipPath(shape);
        painter.drawPixmap(square.topLeft(), texture_);
        painter.restore();
        const double ring = selected_ ? 3 : 1;
        painter.setPen(QPen(colorFromARGB(selected_ ? OrviColour::accent : OrviColour::outline), ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2),
                                squareCorner - ring / 2, squareCorner - ring / 2);
        const auto style = applied(OrviTextStyle::labelMedium, UIEnvironment::shared().contentSizeCategory());
        painter.setFont(style.font);
        painter.setPen(colorFromARGB(OrviColour::text));
        const QRectF name(0, sample_ + 4, width(), nameHeight);
        // Names come from the catalog: one line of plain text, cut to the column.
        painter.drawText(name, Qt::AlignCenter | Qt::TextSingleLine,
                         QFontMetricsF(style.font).elidedText(text(), Qt::ElideRight, width()));
    }

  private:
    // Scaled to the sample once, so a scroll only copies it.
    QPixmap texture_;
    bool selected_;
    double sample_;
};

} // namespace

PaperGridLayout PaperGridLayout::of(int64_t styles, double width, double height) {
    PaperGridLayout layout{};
    layout.rows = std::max<int64_t>((styles + columns - 1) / columns, 1);
    layout.column = (width - 2 * gap) / columns;
    layout.rowHeight = layout.column + nameBand;
    layout.sample = layout.column;
    const auto fit = int64_t(std::floor((height + gap) / (layout.rowHeight + gap)));
    layout.visible = layout.rows;
    if (fit < layout.rows) {
        const auto shrunk = std::max<int64_t>(
            int64_t(std::floor((height + gap) / (std::min(layout.column, smallest) + nameBand + gap))), 1);
        layout.visible = std::min(layout.rows, shrunk);
        layout.rowHeight = (height - gap * double(layout.visible - 1)) / double(layout.visible);
        layout.sample = std::min(layout.column, layout.rowHeight - nameBand);
    }
    layout.scrollHeight = double(layout.visible) * layout.rowHeight + gap * double(layout.visible - 1);
    layout.scrolls = layout.visible < layout.rows;
    return layout;
}

const QImage& PaperTextures::texture(const PaperPreset& style, uint32_t paper) {
    const auto key = std::make_tuple(style.id, style.version, paper);
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }
    std::optional<PixelSurface> surface;
    if (style.kind != "plain") {
        // A page's hairlines and dots, shrunk to a sample, fade to nothing: here they are drawn at
        // least a pixel thick on a sample of 80 pt, so every pattern stays visible.
        PaperPreset legible = style;
        legible.lineWidth = std::max(style.lineWidth, leastMark);
        surface = PaperTextureRenderer::render(legible, paper, pixels, pixels);
    }
    QImage image =
        surface ? surfaceImage(*surface) : QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (!surface) {
        image.fill(colorFromARGB(PaperTextureRenderer::baseARGB(style, paper)));
    }
    return images_.emplace(key, std::move(image)).first->second;
}

PaperStyleGrid::PaperStyleGrid(std::shared_ptr<DrawingPacks> packs, uint32_t paper,
                               std::optional<std::string> chosen,
                               std::function<void(std::optional<std::string>)> choose,
                               std::function<void()> back, QWidget* parent)
    : QWidget(parent), packs_(std::move(packs)), paper_(paper), chosen_(std::move(chosen)),
      choose_(std::move(choose)) {
    auto* backButton = new CircleButton(std::move(back), this);
    backButton->setFixedSize(header, header);
    accessibility::setLabel(backButton, localized("common_back"));
    accessibility::setIdentifier(backButton, "new-note.paper-style.back");
    backButton->setIcon(iconImage(OrviIcon::arrowLeft, colorFromARGB(OrviColour::text), QSize(20, 20)));
    backButton->setIconSize(QSize(20, 20));
    auto* title = new OrviText(localized("paper_style_title"), OrviTextStyle::titleMedium,
                               ThemeColour::fixed(OrviColour::text), this);
    accessibility::setHeader(title);
    title->move(header + int(gridSpacing), (header - title->sizeHint().height()) / 2);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(false);
    scroll_->setStyleSheet("background: transparent;");
    connect(packs_.get(), &ObservableObject::changed, this, &PaperStyleGrid::rebuild);
}

void PaperStyleGrid::setChosen(std::optional<std::string> chosen) {
    chosen_ = std::move(chosen);
    rebuild();
}

void PaperStyleGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void PaperStyleGrid::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor::fromRgba(OrviColour::fieldSurface));
}

void PaperStyleGrid::rebuild() {
    const auto& papers = packs_->catalog().papers;
    const double top = header + gridSpacing + gridInset;
    const double areaHeight = std::max(0.0, height() - top - gridInset);
    layout_ = PaperGridLayout::of(int64_t(papers.size()), width(), areaHeight);
    scroll_->setGeometry(0, int(top), width(), int(std::ceil(layout_.scrollHeight)));
    scroll_->setVerticalScrollBarPolicy(layout_.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    const double step = layout_.rowHeight + PaperGridLayout::gap;
    content->resize(width(), int(std::ceil(double(layout_.rows) * step - PaperGridLayout::gap)));
    for (size_t index = 0; index < papers.size(); ++index) {
        const PaperPreset& style = papers[index];
        const bool plain = style.kind == "plain";
        const bool selected = plain ? (!chosen_ || *chosen_ == style.id) : chosen_ == style.id;
        auto* cell = new PaperCell(
            textures_.texture(style, paper_), QString::fromStdString(style.name), selected, layout_.sample,
            [this, plain, id = style.id] { choose_(plain ? std::nullopt : std::optional(id)); });
        cell->setParent(content);
        accessibility::setIdentifier(cell, "new-note.paper-style." + QString::fromStdString(style.id));
        accessibility::setSelected(cell, selected);
        const auto row = int64_t(index) / PaperGridLayout::columns;
        const auto column = int64_t(index) % PaperGridLayout::columns;
        cell->setGeometry(int(double(column) * (layout_.column + PaperGridLayout::gap)),
                          int(double(row) * step), int(layout_.column), int(layout_.rowHeight));
    }
    scroll_->setWidget(content);
    // Scrolling moves row by row.
    scroll_->verticalScrollBar()->setSingleStep(int(step));
    scroll_->verticalScrollBar()->setPageStep(int(step));
}

} // namespace orvi
