#include "Orvi/DesignSystem/OrviLayout.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "OrviPlatform/Resources/Localization.h"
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

OrviText* text(const QString& shown, OrviTextStyle style, uint32_t colour) {
    return new OrviText(shown, style, ThemeColour::fixed(colour));
}

OrviText* centredText(const QString& shown, OrviTextStyle style, uint32_t colour) {
    auto* label = text(shown, style, colour);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

OrviText* plainText(const QString& shown, OrviTextStyle style, ThemeColour colour) {
    auto* text = new OrviText(shown, style, colour);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return text;
}

OrviText* centredTitle(const QString& shown, const QString& identifier, OrviTextStyle style) {
    auto* label = centredText(shown, style, OrviColour::text);
    accessibility::setIdentifier(label, identifier);
    accessibility::setHeader(label);
    return label;
}

QWidget* padded(QWidget* item, const QMargins& margins) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(margins);
    box->setSpacing(0);
    box->addWidget(item);
    return holder;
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

QWidget* sectionHeader(const QString& titleKey, const QString& supportingKey) {
    auto* header = new QWidget;
    auto* lines = column(header, 4);
    lines->setContentsMargins(0, 24, 0, 12);
    auto* title =
        new OrviText(localized(titleKey), OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::muted));
    title->setWordWrap(true);
    accessibility::setHeader(title);
    lines->addWidget(title);
    if (!supportingKey.isEmpty()) {
        auto* supporting =
            new OrviText(localized(supportingKey), OrviTextStyle::bodySmall, OrviColour::dimmedAdaptive);
        supporting->setWordWrap(true);
        lines->addWidget(supporting);
    }
    return header;
}

QWidget* placeholderBar(int width, int height) {
    auto* bar = new SettingsCard(8, OrviColour::raisedSurface);
    if (width > 0) {
        bar->setFixedWidth(width);
    }
    bar->setFixedHeight(height);
    accessibility::setHidden(bar);
    return bar;
}

QWidget* dividerLine(uint32_t colour) {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(colour));
    line->setPalette(colours);
    return line;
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
