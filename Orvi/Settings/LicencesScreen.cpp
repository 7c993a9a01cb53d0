#include "Orvi/Settings/LicencesScreen.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedLayout>

namespace orvi {

namespace {

// The licence text's face: the system's monospaced one at the caption size.
QFont captionMonospace() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The app's faces are sized in pixels.
    font.setPixelSize(fontOf(OrviTextStyle::labelSmall).pixelSize());
    return font;
}

// A licence as the screen's width wraps it: the lines of each paragraph, which the licence broke at
// its own margin, joined into one, so that a narrow screen does not wrap each of them again into a
// long line and a short one. A blank line, a short line (a title, a copyright holder) and the start
// of a list item keep the break before them.
QString reflowed(const QString& licence) {
    constexpr qsizetype wrappedAtAMargin = 50;
    static const QRegularExpression item(
        QStringLiteral(R"(^\s*([-*+\x{2022}]|\(?[0-9]{1,3}[.)]|\(?[a-zA-Z][.)]|\([ivxIVX]+\))\s)"));
    QStringList paragraphs;
    bool joinable = false;
    for (const QString& line : licence.split(u'\n')) {
        const QString text = line.trimmed();
        if (joinable && !text.isEmpty() && !item.match(line).hasMatch()) {
            paragraphs.back() += u' ' + text;
        } else {
            paragraphs << line;
        }
        joinable = text.size() >= wrappedAtAMargin;
    }
    return paragraphs.join(u'\n');
}

} // namespace

LicencesScreen::LicencesScreen(const ResourceBundle& bundle, std::function<void()> close, QWidget* parent)
    : QWidget(parent), bundle_(bundle), close_(std::move(close)) {
    layout::prepareScreen(this, "route.licences");
    auto* stack = layout::column(this);
    title_ = headerTitle(localized("licences_title"), OrviTextStyle::headlineSmall, OrviColour::text);
    title_->setTextFormat(Qt::PlainText);
    stack->addLayout(titledHeader(new OrviBackButton("licences.back", OrviColour::text, [this] { back(); }),
                                  title_, HeaderTitleWidth::fills));

    auto* listContent = new QWidget;
    auto* rows = layout::column(listContent);
    rows->setContentsMargins(20, 8, 20, 20);
    rows->addWidget(layout::plainText(localized("licences_intro"), OrviTextStyle::bodyMedium,
                                      ThemeColour::fixed(OrviColour::muted)));
    for (auto [section, key] : {std::pair{&assets_, "licences_section_assets"},
                                std::pair{&libraries_, "licences_section_libraries"}}) {
        rows->addWidget(layout::sectionHeader(key));
        *section = new QWidget;
        layout::column(*section, 4);
        rows->addWidget(*section);
    }
    rows->addStretch(1);
    list_ = new QScrollArea;
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listContent->setAutoFillBackground(false);
    list_->setWidget(listContent);
    list_->viewport()->setAutoFillBackground(false);
    accessibility::setIdentifier(list_, "licences.list");

    auto* detail = new QWidget;
    auto* lines = layout::column(detail, 8);
    lines->setContentsMargins(20, 8, 20, 8);
    detailLine_ = layout::plainText({}, OrviTextStyle::bodyMedium, OrviColour::dimmedAdaptive);
    lines->addWidget(detailLine_);
    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setFrameShape(QFrame::NoFrame);
    // Read on a narrow window: each paragraph wraps to it, and the breaks between them stay.
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFont(captionMonospace());
    text_->setStyleSheet(QString("QPlainTextEdit { background: transparent; color: %1; }")
                             .arg(styleSheetColour(OrviColour::muted)));
    accessibility::setIdentifier(text_, "licences.text");
    lines->addWidget(text_, 1);

    auto* holder = new QWidget;
    panes_ = new QStackedLayout(holder);
    panes_->addWidget(list_);
    panes_->addWidget(detail);
    stack->addWidget(holder, 1);
}

void LicencesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        load();
    }
}

void LicencesScreen::load() {
    entries_ = LicenceEntry::load(bundle_);
    fillList();
}

void LicencesScreen::fillList() {
    for (QWidget* section : {assets_, libraries_}) {
        for (auto* row : section->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            delete row;
        }
    }
    for (const LicenceEntry& entry : entries_) {
        (entry.isAsset() ? assets_ : libraries_)->layout()->addWidget(entryRow(entry));
    }
}

QWidget* LicencesScreen::entryRow(const LicenceEntry& entry) {
    auto* row = new SettingsCard(0, 0, [this, entry] { openLicence(entry); });
    accessibility::setIdentifier(row, "licences.entry." + entry.id);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = entry.version ? entry.name + " " + *entry.version : entry.name;
    texts->addWidget(layout::plainText(name, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::text)));
    texts->addWidget(layout::plainText(entry.licence, OrviTextStyle::bodyMedium, OrviColour::dimmedAdaptive));
    line->addLayout(texts, 1);
    auto* chevron = new Label;
    chevron->setPixmap(
        iconImage(OrviIcon::chevronRight, colorFromTheme(OrviColour::dimmedAdaptive), QSize(20, 20)));
    line->addWidget(chevron);
    for (auto* child : row->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    row->setText(name);
    accessibility::setLabel(row, name + ", " + entry.licence);
    return row;
}

void LicencesScreen::openLicence(const LicenceEntry& entry) {
    open_ = entry;
    title_->setText(entry.name);
    detailLine_->setText(entry.version ? *entry.version + QString::fromUtf8(" \u00B7 ") + entry.licence
                                       : entry.licence);
    text_->setPlainText(reflowed(entry.text(bundle_)));
    panes_->setCurrentIndex(1);
}

void LicencesScreen::back() {
    if (!open_) {
        close_();
        return;
    }
    open_.reset();
    title_->setText(localized("licences_title"));
    panes_->setCurrentIndex(0);
}

} // namespace orvi
