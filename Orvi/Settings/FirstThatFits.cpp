#include "Orvi/Settings/FirstThatFits.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QEvent>

namespace orvi {

FirstThatFits::FirstThatFits(std::vector<QWidget*> variants, QWidget* parent)
    : QWidget(parent), variants_(std::move(variants)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    for (QWidget* variant : variants_) {
        variant->setParent(this);
    }
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] {
        updateGeometry();
        choose();
    });
    choose();
}

QWidget* FirstThatFits::fitting(int width) const {
    for (QWidget* variant : variants_) {
        if (variant->sizeHint().width() <= width) {
            return variant;
        }
    }
    return variants_.back();
}

QWidget* FirstThatFits::shownVariant() const {
    return fitting(width());
}

QSize FirstThatFits::sizeHint() const {
    return variants_.front()->sizeHint();
}

QSize FirstThatFits::minimumSizeHint() const {
    return {0, variants_.back()->minimumSizeHint().height()};
}

int FirstThatFits::heightForWidth(int width) const {
    QWidget* variant = fitting(width);
    return variant->hasHeightForWidth() ? variant->heightForWidth(width) : variant->sizeHint().height();
}

void FirstThatFits::choose() {
    QWidget* shown = shownVariant();
    for (QWidget* variant : variants_) {
        variant->setVisible(variant == shown);
    }
    shown->setGeometry(rect());
}

void FirstThatFits::resizeEvent(QResizeEvent*) {
    choose();
}

bool FirstThatFits::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        choose();
    }
    return QWidget::event(event);
}

} // namespace orvi
