#include "Orvi/DesignSystem/OrviLayout.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi::layout {

void prepareScreen(QWidget* screen, const QString& identifier) {
    accessibility::setIdentifier(screen, identifier);
    screen->setAutoFillBackground(true);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(OrviColour::background));
    screen->setPalette(colours);
}

QBoxLayout* column(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

OrviText* centredText(const QString& shown, OrviTextStyle style, uint32_t colour) {
    auto* label = new OrviText(shown, style, ThemeColour::fixed(colour));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

OrviText* centredTitle(const QString& shown, const QString& identifier, OrviTextStyle style) {
    auto* label = centredText(shown, style, OrviColour::text);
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

QScrollArea* plainScroll(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    if (content) {
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
    }
    return scroll;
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
    return plainScroll(centred);
}

void clearLayout(QLayout* layout) {
    while (auto* item = layout->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace orvi::layout
