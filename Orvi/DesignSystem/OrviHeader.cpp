#include "Orvi/DesignSystem/OrviHeader.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>

namespace orvi {

namespace {

void addTitle(QBoxLayout* row, QWidget* title, HeaderTitleWidth width) {
    if (width == HeaderTitleWidth::fills) {
        row->addWidget(title, 1);
        return;
    }
    row->addWidget(title);
    row->addStretch(1);
}

} // namespace

OrviText* headerTitle(const QString& shown, OrviTextStyle style, uint32_t colour) {
    auto* title = new OrviText(shown, style, ThemeColour::fixed(colour));
    accessibility::setHeader(title);
    return title;
}

QBoxLayout* backBar(QWidget* backButton) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    // A screen whose header holds only the back button keeps the height of the titled ones.
    row->addStrut(OrviBackButton::headerHeight);
    row->addWidget(backButton, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}

QWidget* headerBar(QWidget* backButton, QWidget* title, HeaderTitleWidth width, int trailing) {
    auto* header = new QWidget;
    header->setFixedHeight(OrviBackButton::headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, trailing, 0);
    row->setSpacing(4);
    row->addWidget(backButton);
    addTitle(row, title, width);
    return header;
}

QBoxLayout* titledHeader(QWidget* backButton, QWidget* title, HeaderTitleWidth width) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 8, 8, 0);
    row->setSpacing(4);
    row->addWidget(backButton);
    addTitle(row, title, width);
    return row;
}

} // namespace orvi
