#include "Orvi/Accounts/Onboarding/OnboardingLayout.h"

#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvi::OnboardingLayout {

QScrollArea* scrolling(QWidget* column, const QString& identifier, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // As on a phone, no bar takes width: the wheel and touch still scroll, and the width never
    // changes with the height (a shown-then-hidden bar would re-wrap the text in a loop).
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The scroll view paints the screen background itself, so nothing of the platform's shows.
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Window, colorFromARGB(OnboardingColour::background));
    scroll->setPalette(palette);
    scroll->viewport()->setPalette(palette);
    scroll->viewport()->setAutoFillBackground(true);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    accessibility::setIdentifier(column, identifier);
    column->setMaximumWidth(520);
    column->setContentsMargins(20, 0, 20, 0);
    row->addStretch();
    row->addWidget(column, 1);
    row->addStretch();
    scroll->setWidget(content);
    return scroll;
}

QWidget* spaced(QWidget* item, int above, int below) {
    auto* wrapper = new QWidget;
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    layout->addWidget(item);
    return wrapper;
}

OrviText* centredText(const QString& text, OrviTextStyle style, uint32_t colour) {
    auto* label = new OrviText(text, style, ThemeColour::fixed(colour));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QPushButton* fixtureButton(const QString& label, const QString& identifier, std::function<void()> action) {
    auto* button = new QPushButton(label);
    button->setFont(applied(OrviTextStyle::labelSmall, ContentSizeCategory::large).font);
    accessibility::setIdentifier(button, identifier);
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

} // namespace orvi::OnboardingLayout
