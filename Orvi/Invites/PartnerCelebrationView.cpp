#include "Orvi/Invites/PartnerCelebrationView.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/ContentSizeCategory.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr QChar marker(0x0001);
constexpr uint32_t titleColour = 0xFFF2F5F1;
constexpr uint32_t highlightColour = 0xFFF2A7AE;
constexpr uint32_t subtitleColour = 0xFFA8B0A9;
constexpr uint32_t failureColour = 0xFFE5645A;

// The mascot on a rose glow that fades out towards 160 points from the centre.
class Artwork : public QWidget {
  public:
    explicit Artwork(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new OrviMascotView(OrviMascot::love, std::nullopt, this));
        setMinimumSize(160, 160);
        setMaximumSize(320, 320);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {320, 320}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPointF centre = QRectF(rect()).center();
        QRadialGradient glow(centre, 160);
        glow.setColorAt(0, QColor(240, 112, 127, qRound(0.18 * 255)));
        glow.setColorAt(1, QColor(240, 112, 127, 0));
        painter.fillRect(rect(), glow);
    }
};

QString run(const QString& text, uint32_t colour) {
    return QStringLiteral("<span style=\"color:#%1\">%2</span>")
        .arg(colour & 0xFFFFFF, 6, 16, QChar('0'))
        .arg(text.toHtmlEscaped());
}

} // namespace

PartnerCelebrationView::TitleRuns
PartnerCelebrationView::titleRuns(const QString& format, const QString& name, const QString& highlighted) {
    QString plainName = name;
    plainName.remove(marker);
    const QStringList pieces = filledFormat(format, {plainName, QString(marker)}).split(marker);
    return {pieces.value(0), highlighted, pieces.size() >= 2 ? pieces[1] : QString()};
}

PartnerCelebrationView::PartnerCelebrationView(const QString& name, bool opening, bool failed,
                                               std::function<void()> proceed, QWidget* parent)
    : QWidget(parent), content_(new QWidget(this)),
      subtitle_(new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(subtitleColour), content_)),
      button_(new OrviPrimaryButton("celebration_continue", false, std::nullopt, std::move(proceed), this)) {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new Artwork(content_), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    const TitleRuns runs = titleRuns(localized("celebration_title"), name, localized("celebration_partners"));
    auto* title = new Label(run(runs.before, titleColour) + run(runs.highlighted, highlightColour) +
                                run(runs.after, titleColour),
                            content_);
    title->setTextFormat(Qt::RichText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(
        applied(OrviTextStyle::headlineMedium, UIEnvironment::shared().contentSizeCategory()).font);
    accessibility::setIdentifier(title, "celebration.title");
    accessibility::setLabel(title, runs.before + runs.highlighted + runs.after);
    accessibility::setHeader(title);
    column->addWidget(title);
    column->addSpacing(10);
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    column->addWidget(subtitle_);
    column->addStretch(1);

    accessibility::setIdentifier(button_, "celebration.continue");
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(0);
    body->addWidget(content_, 1);
    body->addWidget(button_);

    auto* fade = new QGraphicsOpacityEffect(content_);
    fade->setOpacity(0);
    content_->setGraphicsEffect(fade);
    setOpening(opening, failed);
}

void PartnerCelebrationView::setOpening(bool opening, bool failed) {
    subtitle_->setText(localized(failed ? "preview_open_failed" : "celebration_subtitle"));
    subtitle_->setColour(ThemeColour::fixed(failed ? failureColour : subtitleColour));
    button_->setText(localized(opening  ? "celebration_opening"
                               : failed ? "common_try_again"
                                        : "celebration_continue"));
    button_->setLoading(opening);
}

void PartnerCelebrationView::showEvent(QShowEvent*) {
    if (shown_) {
        return;
    }
    shown_ = true;
    auto* fade = new QPropertyAnimation(content_->graphicsEffect(), "opacity", this);
    fade->setDuration(300);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace orvi
