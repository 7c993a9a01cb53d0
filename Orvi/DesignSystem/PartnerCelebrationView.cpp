#include "Orvi/DesignSystem/PartnerCelebrationView.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/ContentSizeCategory.h"
#include "OrviPlatform/UI/ScaleFadeEffect.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr QChar marker(0x0001);
constexpr uint32_t highlightColour = 0xFFF2A7AE;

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
    return QStringLiteral("<span style=\"color:%1\">%2</span>")
        .arg(styleSheetColour(colour), text.toHtmlEscaped());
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
                                               std::function<void()> proceed, QWidget* parent,
                                               FrameClock& clock)
    : QWidget(parent), clock_(clock), content_(new QWidget(this)), effect_(new ScaleFadeEffect(content_)),
      subtitle_(new OrviText({}, OrviTextStyle::bodyLarge, ThemeColour::fixed(OrviColour::muted), content_)),
      button_(new OrviPrimaryButton("celebration_continue", false, std::nullopt, std::move(proceed), this)) {
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new Artwork(content_), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    const TitleRuns runs = titleRuns(localized("celebration_title"), name, localized("celebration_partners"));
    auto* title = new Label(run(runs.before, OrviColour::text) + run(runs.highlighted, highlightColour) +
                                run(runs.after, OrviColour::text),
                            content_);
    title->setTextFormat(Qt::RichText);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(fontOf(OrviTextStyle::headlineMedium));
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

    effect_->set(entranceScale, 0);
    content_->setGraphicsEffect(effect_);
    setOpening(opening, failed);
}

PartnerCelebrationView::~PartnerCelebrationView() = default;

double PartnerCelebrationView::contentScale() const {
    return effect_ ? effect_->scale() : 1;
}

double PartnerCelebrationView::contentOpacity() const {
    return effect_ ? effect_->opacity() : 1;
}

void PartnerCelebrationView::setOpening(bool opening, bool failed) {
    subtitle_->setText(localized(failed ? "preview_open_failed" : "celebration_subtitle"));
    subtitle_->setColour(ThemeColour::fixed(failed ? OrviColour::error : OrviColour::muted));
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
    // The fade runs whatever the motion setting: Reduce Motion only leaves out the growing.
    fromScale_ = UIEnvironment::shared().reduceMotion() ? 1 : entranceScale;
    if (animationsDisabled()) {
        present(1);
        return;
    }
    present(0);
    entrance_ = clock_.link(this, [this](double timestamp) { enter(timestamp); });
}

void PartnerCelebrationView::enter(double timestamp) {
    if (!startedAt_) {
        startedAt_ = timestamp;
    }
    const double elapsed = timestamp - *startedAt_;
    if (elapsed >= entranceSeconds) {
        // Stopped, not dropped: this runs inside the link's own frame.
        entrance_->invalidate();
        present(1);
        return;
    }
    present(Animation::easeOut(entranceSeconds).value(elapsed));
}

void PartnerCelebrationView::present(double fraction) {
    if (!effect_) {
        return;
    }
    if (fraction >= 1) {
        // At rest the content draws itself, with no effect in between.
        content_->setGraphicsEffect(nullptr);
        effect_ = nullptr;
        return;
    }
    effect_->set(fromScale_ + (1 - fromScale_) * fraction, fraction);
}

} // namespace orvi
