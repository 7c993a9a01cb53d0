#include "Orvi/NewNote/PaperStyleCircle.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvi {

PaperStyleCircle::PaperStyleCircle(std::shared_ptr<DrawingPacks> packs, int size,
                                   std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent), packs_(std::move(packs)) {
    setFixedSize(size, size);
    accessibility::setIdentifier(this, "new-note.paper-style");
    accessibility::setLabel(this, localized("paper_style_choose"));
}

void PaperStyleCircle::show(uint32_t paper, std::optional<std::string> style) {
    paper_ = paper;
    style_ = std::move(style);
    update();
}

void PaperStyleCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF disc = circle().adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addEllipse(disc);
    painter.setClipPath(clip);
    painter.fillRect(disc, colorFromARGB(paper_));
    if (packs_) {
        // None is the plain style, whatever id the catalog gives it.
        const auto& papers = packs_->catalog().papers;
        const auto found = std::ranges::find_if(papers, [this](const PaperPreset& each) {
            return style_ ? each.id == *style_ : each.kind == "plain";
        });
        if (found != papers.end()) {
            painter.drawImage(disc, textures_.texture(*found, paper_));
        }
    }
    painter.setClipping(false);
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
}

} // namespace orvi
