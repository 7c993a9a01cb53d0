#include "Orvi/NewNote/NewNoteChooser.h"

#include "Orvi/Canvas/Model/PaperColourName.h"
#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/NewNote/PaperStyleCircle.h"
#include "Orvi/Tools/ColourPickerSheet.h"
#include "Orvi/Tools/PaperStyleGrid.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Blur.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QConicalGradient>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr double panelRadius = 28;
constexpr int contentPadding = 20;

// An option of the panel: the icon on its disc, a title and a helper line; the whole row takes taps.
class OptionRow : public QAbstractButton {
  public:
    OptionRow(OrviIcon icon, const QString& identifier, std::function<void()> action) : icon_(icon) {
        accessibility::setIdentifier(this, identifier);
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true); // the helper line wraps rather than being cut
        setSizePolicy(policy);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    void show(const QString& titleKey, const QString& helperKey) {
        setText(localized(titleKey));
        helper_ = localized(helperKey);
        accessibility::setLabel(this, text());
        accessibility::setValue(this, helper_);
        updateGeometry();
        update();
    }
    const QString& helper() const { return helper_; }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QFontMetrics title(fontOf(OrviTextStyle::bodyLarge));
        return std::max(48, title.height() + 2 + helperRect(width).height());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.45);
        const int top = (height() - 48) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::iconDisc));
        painter.drawEllipse(0, top, 48, 48);
        painter.drawPixmap(12, top + 12, iconImage(icon_, colorFromARGB(OrviColour::accent), {24, 24}));
        const QFont titleFont = fontOf(OrviTextStyle::bodyLarge);
        const QFont helperFont = fontOf(OrviTextStyle::bodySmall);
        const QFontMetrics titleMetrics(titleFont);
        const int textWidth = width() - textLeft;
        const QRect helperLines = helperRect(width());
        const int lines = titleMetrics.height() + 2 + helperLines.height();
        int y = (height() - lines) / 2;
        painter.setFont(titleFont);
        painter.setPen(colorFromARGB(OrviColour::text));
        painter.drawText(QRect(textLeft, y, textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
        y += titleMetrics.height() + 2;
        painter.setFont(helperFont);
        painter.setPen(colorFromARGB(OrviColour::muted));
        painter.drawText(QRect(textLeft, y, textWidth, helperLines.height()),
                         Qt::AlignLeft | Qt::TextWordWrap, helper_);
    }

  private:
    static constexpr int textLeft = 64; // the 48-point disc and 16 of spacing
    // Where the helper's wrapped lines lie, from the text's top-left corner.
    QRect helperRect(int width) const {
        const QFontMetrics helper(fontOf(OrviTextStyle::bodySmall));
        const int textWidth = std::max(1, width - textLeft);
        return helper.boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignLeft | Qt::TextWordWrap, helper_);
    }

    OrviIcon icon_;
    QString helper_;
};

// A paper colour: a disc in a hairline, inset further inside an accent ring while selected; with no
// colour it shows the rainbow of the custom swatch.
class PaperSwatch : public CircleButton {
  public:
    PaperSwatch(const QString& identifier, const QString& label, std::function<void()> action)
        : CircleButton(std::move(action)) {
        setFixedSize(44, 44);
        accessibility::setIdentifier(this, identifier);
        accessibility::setLabel(this, label);
    }
    void show(std::optional<uint32_t> fill, bool selected) {
        fill_ = fill;
        accessibility::setSelected(this, selected);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = accessibility::isSelected(this);
        const QRectF frame(2, 2, 40, 40);
        const double inset = selected ? 5 : 2;
        const QRectF disc = frame.adjusted(inset, inset, -inset, -inset);
        if (fill_) {
            painter.setBrush(colorFromARGB(*fill_));
        } else {
            QConicalGradient rainbow(disc.center(), 0);
            const std::array<QColor, 7> hues{Qt::red,  Qt::yellow,           Qt::green, Qt::cyan,
                                             Qt::blue, QColor(175, 82, 222), Qt::red};
            for (size_t index = 0; index < hues.size(); ++index) {
                rainbow.setColorAt(double(index) / double(hues.size() - 1), hues[index]);
            }
            painter.setBrush(rainbow);
        }
        painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
        painter.drawEllipse(disc);
        if (selected) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colorFromARGB(OrviColour::accent), 3));
            painter.drawEllipse(frame.adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

  private:
    std::optional<uint32_t> fill_;
};

// The close cross in its 44-pt frame.
class CloseButton : public CircleButton {
  public:
    explicit CloseButton(std::function<void()> action) : CircleButton(std::move(action)) {
        setFixedSize(44, 44);
        setIcon(iconImage(OrviIcon::x, colorFromARGB(OrviColour::muted), {20, 20}));
        setIconSize({20, 20});
        accessibility::setIdentifier(this, "new-note.close");
        accessibility::setLabel(this, localized("new_note_close"));
    }
};

} // namespace

NewNoteChooser::NewNoteChooser(ColourBook& book, std::shared_ptr<DrawingPacks> packs,
                               NewNoteChooserModel::Actions actions, QWidget* parent)
    : QWidget(parent), book_(book), packs_(std::move(packs)) {
    model_ = new NewNoteChooserModel(book, std::move(actions), this);
    build();
    desktop::onEscape(this, [this] {
        model_->dismiss();
        return true;
    });
    follow(model_, this, [this] { refresh(); });
}

NewNoteChooser::~NewNoteChooser() = default;

void NewNoteChooser::build() {
    panel_ = new QWidget(this);
    accessibility::setIdentifier(panel_, "new-note");
    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An explicit policy: the column's height follows its width.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    options_ = new QWidget;
    auto* column = new QVBoxLayout(options_);
    column->setContentsMargins(contentPadding, contentPadding, contentPadding, contentPadding);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* title = new OrviText(localized("new_note_title"), OrviTextStyle::titleMedium,
                               ThemeColour::fixed(OrviColour::text));
    accessibility::setHeader(title);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(new CloseButton([this] { model_->dismiss(); }));
    column->addLayout(header);

    if (model_->offersCamera()) {
        auto* camera = new OptionRow(OrviIcon::camera, "new-note.camera", [this] { model_->takePhoto(); });
        column->addWidget(camera);
    }
    if (model_->offersLibrary()) {
        column->addWidget(
            new OptionRow(OrviIcon::image, "new-note.gallery", [this] { model_->choosePhoto(); }));
    }
    auto* blankLine = new QHBoxLayout;
    blankLine->setSpacing(12);
    auto* blank = new OptionRow(OrviIcon::brush, "new-note.blank", [this] { model_->startBlank(); });
    blank->show("new_note_blank", "new_note_blank_helper");
    blankLine->addWidget(blank, 1);
    blankLine->addWidget(new PaperStyleCircle(packs_, 48, [this] { model_->openStyleGrid(); }));
    column->addLayout(blankLine);

    auto* colours = new QHBoxLayout;
    colours->setContentsMargins(4, 0, 4, 0);
    colours->setSpacing(0);
    for (const uint32_t preset : NewNoteChooserModel::paperColours) {
        colours->addWidget(
            new PaperSwatch(QString::fromStdString(NewNoteChooserModel::swatchIdentifier(preset)),
                            localized(QString::fromUtf8(paperColourNameKey(preset))),
                            [this, preset] { model_->choosePaper(preset); }));
        colours->addStretch();
    }
    colours->addWidget(new PaperSwatch("new-note.paper.custom", localized("paper_custom_colour"),
                                       [this] { model_->openColourPicker(); }));
    column->addLayout(colours);
    scroll_->setWidget(options_);
    // The scroll area fills its widget by default; the panel's rounded fill shows through instead.
    options_->setAutoFillBackground(false);

    if (auto* host = parentWidget()) {
        // The scrim's blur: the screen as it stood when the chooser came, taken before it shows.
        backdrop_ = blurredPicture(host, 24);
    }
    refresh();
}

void NewNoteChooser::refresh() {
    const NewNoteChooserModel& model = *model_;
    for (auto* row : options_->findChildren<OptionRow*>()) {
        const QString id = row->objectName();
        if (id == "new-note.camera") {
            row->show("new_note_take_photo", "new_note_take_photo_helper");
            row->setEnabled(model.photoRowsEnabled());
        } else if (id == "new-note.gallery") {
            row->show(QString::fromStdString(model.libraryTitleKey()),
                      QString::fromStdString(model.libraryHelperKey()));
            row->setEnabled(model.photoRowsEnabled());
        }
    }
    for (auto* swatch : options_->findChildren<PaperSwatch*>()) {
        const QString id = swatch->objectName();
        if (id == "new-note.paper.custom") {
            swatch->show(model.customColour(), model.customColour().has_value());
            continue;
        }
        for (const uint32_t preset : NewNoteChooserModel::paperColours) {
            if (id == QString::fromStdString(NewNoteChooserModel::swatchIdentifier(preset))) {
                swatch->show(preset, preset == model.paper());
            }
        }
    }
    options_->findChild<PaperStyleCircle*>()->show(model.paper(), model.style());
    showStyleGrid(model.pickingStyle());
    showColourSheet(model.picking());
}

void NewNoteChooser::showStyleGrid(bool shown) {
    // The options keep their size under the grid, unseen, untouched and unheard.
    scroll_->setVisible(!shown);
    if (shown == !grid_.isNull()) {
        return;
    }
    if (!shown) {
        delete grid_;
        return;
    }
    grid_ = new PaperStyleGrid(
        packs_, model_->paper(), model_->style(),
        [this](std::optional<std::string> style) { model_->chooseStyle(std::move(style)); },
        [this] { model_->closeStyleGrid(); }, panel_);
    place();
    grid_->show();
}

void NewNoteChooser::showColourSheet(bool shown) {
    if (shown == !colourSheet_.isNull()) {
        return;
    }
    if (!shown) {
        colourSheet_->dismiss();
        return;
    }
    NewNoteChooserModel* model = model_;
    auto* picker = new ColourPickerSheet(
        nullptr, {}, [](uint32_t) {}, model->paper(), book_,
        [model](uint32_t argb) { model->previewColour(argb); },
        [model](uint32_t argb) { model->confirmColour(argb); }, {});
    colourSheet_ = new Sheet(this, picker, new SheetGrabber, [model] { model->closeColourPicker(); });
    colourSheet_->show();
    colourSheet_->raise();
}

QRect NewNoteChooser::panelRect() const {
    const QMargins safe = UIEnvironment::shared().safeAreaInsets();
    const int width = std::max(0, this->width() - 2 * panelMargin);
    const int room = std::max(0, height() - safe.top() - safe.bottom() - panelMargin);
    const int wanted =
        options_->hasHeightForWidth() ? options_->heightForWidth(width) : options_->sizeHint().height();
    const int panelHeight = std::min(wanted, room);
    return {panelMargin, height() - safe.bottom() - panelMargin - panelHeight, width, panelHeight};
}

void NewNoteChooser::place() {
    panel_->setGeometry(panelRect());
    scroll_->setGeometry(panel_->rect());
    if (grid_) {
        grid_->setGeometry(
            panel_->rect().adjusted(contentPadding, contentPadding, -contentPadding, -contentPadding));
    }
}

void NewNoteChooser::resizeEvent(QResizeEvent*) {
    place();
}

void NewNoteChooser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!backdrop_.isNull()) {
        painter.drawImage(rect(), backdrop_);
    }
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.38 * 255)));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(panel_->geometry()), panelRadius, panelRadius);
    painter.fillPath(shape, colorFromARGB(OrviColour::raisedSurface));
}

void NewNoteChooser::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release comes back: the scrim takes every touch the panel does not.
    event->accept();
}

void NewNoteChooser::mouseReleaseEvent(QMouseEvent* event) {
    // A tap on the scrim leaves; the panel takes its own.
    if (!panel_->geometry().contains(event->position().toPoint())) {
        model_->dismiss();
    }
}

} // namespace orvi
