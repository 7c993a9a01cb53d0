#include "Orvi/Widget/WidgetEntryScreen.h"

#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Widget/WidgetEntryModel.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr qreal cornerRadius = 20;
constexpr qreal dimmed = 0.45;

// A template icon in a colour that may follow the contrast setting.
class IconView : public QWidget {
  public:
    IconView(OrviIcon icon, int side, ThemeColour colour, QWidget* parent = nullptr)
        : QWidget(parent), icon_(icon), colour_(colour) {
        setFixedSize(side, side);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawPixmap(rect(), iconImage(icon_, colorFromTheme(colour_), size()));
    }

  private:
    OrviIcon icon_;
    ThemeColour colour_;
};

void setOpacity(QWidget* widget, qreal opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The continuous rounded shape of the card and the new-note button, filled and outlined.
void paintTile(QWidget& widget) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, colorFromARGB(OrviColour::surface));
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.drawPath(shape);
}

QWidget* trailingChevron(QWidget* parent) {
    return new IconView(OrviIcon::chevronRight, 20, OrviColour::dimmedAdaptive, parent);
}

OrviText* titleText(const char* key, QWidget* parent) {
    return new OrviText(localized(key), OrviTextStyle::titleLarge, ThemeColour::fixed(OrviColour::text),
                        parent);
}

// The line under the picture area, painted: a filled palette does not reach through the card.
class Rule : public QWidget {
  public:
    explicit Rule(QWidget* parent) : QWidget(parent) {
        setObjectName("widget-entry.rule");
        setFixedHeight(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::outline));
    }
};

} // namespace

// The card's upper part: the drawing filling it, a message, a progress mark, or nothing.
class WidgetEntryScreen::PictureArea : public QWidget {
  public:
    explicit PictureArea(QWidget* parent)
        : QWidget(parent),
          message_(new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted), this)),
          spinner_(new OrviSpinner(28, colorFromARGB(OrviColour::accent), this)) {
        message_->setObjectName("widget-entry.unavailable");
        message_->setAlignment(Qt::AlignCenter);
        message_->setWordWrap(true);
        message_->setContentsMargins(24, 24, 24, 24);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(message_, 1);
        layout->addWidget(spinner_, 1, Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void present(const QString& messageKey, QImage picture, bool loading) {
        picture_ = std::move(picture);
        message_->setVisible(!messageKey.isEmpty());
        if (!messageKey.isEmpty()) {
            message_->setText(localized(messageKey));
        }
        spinner_->setVisible(loading);
        accessibility::setLabel(this, picture_.isNull() ? QString() : localized("widget_entry_drawing"));
        update();
    }
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The card's rounded top corners clip the picture too.
        QPainterPath card;
        card.addRoundedRect(QRectF(QPointF(), QSizeF(width(), height() + 2 * cornerRadius)), cornerRadius,
                            cornerRadius);
        painter.setClipPath(card);
        painter.drawImage(centredPicture(picture_.size(), QRectF(rect()), Qt::KeepAspectRatioByExpanding),
                          picture_);
    }

  private:
    QImage picture_;
    OrviText* message_;
    OrviSpinner* spinner_;
};

class WidgetEntryScreen::Card : public QAbstractButton {
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    void paintEvent(QPaintEvent*) override { paintTile(*this); }
};

class WidgetEntryScreen::NewNoteButton : public QAbstractButton {
  public:
    explicit NewNoteButton(QWidget* parent) : QAbstractButton(parent) {
        auto* mascot = new OrviMascotView(OrviMascot::writing, std::nullopt, this);
        mascot->setFixedSize(48, 48);
        accessibility::setHidden(mascot);
        auto* title = titleText("widget_entry_new", this);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(20, 14, 20, 14);
        line->setSpacing(16);
        line->addWidget(mascot, 0, Qt::AlignVCenter);
        line->addWidget(title, 0, Qt::AlignVCenter);
        line->addStretch(1);
        line->addWidget(trailingChevron(this), 0, Qt::AlignVCenter);
        for (QWidget* child : findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        accessibility::setLabel(this, localized("widget_entry_new"));
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintTile(*this); }
};

WidgetEntryScreen::WidgetEntryScreen(std::unique_ptr<WidgetEntryModel> model, bool startNew, Actions actions,
                                     QWidget* parent)
    : QWidget(parent), model_(std::move(model)), startNew_(startNew), actions_(std::move(actions)),
      card_(new Card(this)), picture_(new PictureArea(card_)), row_(new QWidget(card_)),
      newNote_(new NewNoteButton(this)) {
    accessibility::setIdentifier(this, "route.widget-entry");

    auto* back = new OrviBackButton(
        "widget-entry.back", OrviColour::text, [this] { actions_.back(); }, this);

    auto* rule = new Rule(card_);

    row_->setObjectName("widget-entry.row");
    auto* rowLine = new QHBoxLayout(row_);
    rowLine->setContentsMargins(20, 18, 20, 18);
    rowLine->setSpacing(12);
    rowLine->addWidget(new IconView(OrviIcon::pencil, 24, ThemeColour::fixed(OrviColour::accent), row_), 0,
                       Qt::AlignVCenter);
    rowLine->addWidget(titleText("widget_entry_edit", row_), 0, Qt::AlignVCenter);
    rowLine->addStretch(1);
    rowLine->addWidget(trailingChevron(row_), 0, Qt::AlignVCenter);

    card_->setObjectName("widget-entry.edit");
    accessibility::setLabel(card_, localized("widget_entry_edit"));
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(picture_, 1);
    cardColumn->addWidget(rule);
    cardColumn->addWidget(row_);
    for (QWidget* child : card_->findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(card_, &QAbstractButton::clicked, this, [this] { edit(); });

    newNote_->setObjectName("widget-entry.new");
    connect(newNote_, &QAbstractButton::clicked, this, [this] { actions_.newNote(); });

    auto* column = new QVBoxLayout(this);
    // The back arrow stands where the 64-point headers of the other screens hold theirs.
    column->setContentsMargins(16, (OrviBackButton::headerHeight - OrviBackButton::side) / 2, 16, 16);
    column->setSpacing(16);
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addWidget(card_, 1);
    column->addWidget(newNote_);

    connect(model_.get(), &ObservableObject::changed, this, [this] { showModel(); });
    showModel();
}

WidgetEntryScreen::~WidgetEntryScreen() = default;

void WidgetEntryScreen::showEvent(QShowEvent*) {
    if (!started_) {
        started_ = true;
        start();
    }
}

void WidgetEntryScreen::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

void WidgetEntryScreen::start() {
    if (startNew_) {
        actions_.newNote();
        return;
    }
    tasks_.start([](WidgetEntryScreen& self) -> QCoro::Task<> {
        co_await self.model_->load();
        if (self.model_->empty()) {
            self.actions_.newNote();
        }
    }(*this));
}

void WidgetEntryScreen::edit() {
    if (!model_->canEdit()) {
        return;
    }
    if (std::optional<std::string> note = canonicalUUIDString(model_->noteId().value_or(""))) {
        actions_.edit(EntityID<NoteKind>(*note));
    }
}

void WidgetEntryScreen::showModel() {
    const WidgetEntryModel& model = *model_;
    QString message;
    if (model.conversationGone()) {
        message = "widget_entry_gone";
    } else if (model.unavailable() || (!model.loading() && !model.noteId())) {
        message = "widget_entry_note_gone";
    }
    QImage picture;
    if (message.isEmpty() && model.picture()) {
        if (std::shared_ptr<const PixelSurface> decoded = decodedImageFile(*model.picture())) {
            picture = surfaceImage(*decoded);
        }
    }
    picture_->present(message, picture, message.isEmpty() && picture.isNull() && model.loading());
    card_->setEnabled(model.canEdit());
    setOpacity(row_, model.canEdit() ? 1 : dimmed);
    newNote_->setEnabled(!model.conversationGone());
    setOpacity(newNote_, model.conversationGone() ? dimmed : 1);
}

} // namespace orvi
