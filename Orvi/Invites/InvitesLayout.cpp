#include "Orvi/Invites/InvitesLayout.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi::invites {

namespace {} // namespace

void prepareScreen(QWidget* screen, const QString& identifier) {
    accessibility::setIdentifier(screen, identifier);
    screen->setAutoFillBackground(true);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(background));
    screen->setPalette(colours);
}

QWidget* backButton(const QString& identifier, uint32_t colour, std::function<void()> action) {
    return new OrviBackButton(identifier, colour, std::move(action));
}

QBoxLayout* topBar(QWidget* backButton) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    // The screens' own Parts give this bar no height: the one of the 64-point headers.
    row->addStrut(OrviBackButton::headerHeight);
    row->addWidget(backButton, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}

OrviText* text(const QString& shown, OrviTextStyle style, uint32_t colour) {
    auto* label = new OrviText(shown, style, ThemeColour::fixed(colour));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

OrviText* title(const QString& shown, const QString& identifier, OrviTextStyle style) {
    auto* label = text(shown, style, headline);
    accessibility::setIdentifier(label, identifier);
    accessibility::setHeader(label);
    return label;
}

QBoxLayout* centredRow(QWidget* widget) {
    // An alignment would hold the widget at its preferred width; the stretches let it grow to its
    // maximum width and keep it in the middle.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

QScrollArea* scrollColumn(QWidget* column, int sides, int bottom) {
    column->setMaximumWidth(480 + 2 * sides);
    column->setContentsMargins(sides, 0, sides, bottom);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* centred = new QWidget;
    auto* rows = new QVBoxLayout(centred);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(centredRow(column));
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(centred);
    scroll->viewport()->setAutoFillBackground(false);
    centred->setAutoFillBackground(false);
    return scroll;
}

} // namespace orvi::invites
