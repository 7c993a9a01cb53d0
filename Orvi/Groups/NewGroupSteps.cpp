#include "Orvi/Groups/NewGroupSteps.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviHeader.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr const char* stepNames[3] = {"new_group_step_name", "new_group_step_members",
                                      "new_group_step_picture"};
constexpr const char* stateValues[3] = {"new_group_step_done", "new_group_step_current",
                                        "new_group_step_not_yet"};

// The step's circle: accent once reached, dark before.
class StepBadge : public QWidget {
  public:
    explicit StepBadge(bool reached) : reached_(reached) { setFixedSize(24, 24); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(reached_ ? OrviColour::accent : OrviColour::raisedSurface));
        painter.drawEllipse(QRectF(rect()));
    }

  private:
    bool reached_;
};

// The line between two steps, meeting the circles' middle.
QWidget* connector(bool reached) {
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    holder->setFixedHeight(13);
    auto* line = layout::dividerLine(reached ? OrviColour::accent : OrviColour::outline);
    line->setObjectName("new-group.connector");
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(line);
    return holder;
}

} // namespace

QWidget* newGroupStepBar(std::function<void()> back) {
    auto* bar = new QWidget;
    auto* row = backBar(new OrviBackButton("new-group.back", OrviColour::accent, std::move(back)));
    bar->setLayout(row);
    return bar;
}

NewGroupStepIndicator::State NewGroupStepIndicator::state(int step, int current) {
    return step < current ? State::done : step == current ? State::current : State::notYet;
}

NewGroupStepIndicator::NewGroupStepIndicator(int current, QWidget* parent) : QWidget(parent) {
    setDynamicTypeCap(this, ContentSizeCategory::extraExtraLarge);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int step = 0; step < 3; ++step) {
        const State shown = state(step, current);
        if (step >= 1) {
            row->addWidget(connector(step <= current), 1, Qt::AlignTop);
        }
        auto* column = new Label;
        column->setMinimumWidth(64);
        accessibility::setIdentifier(column, "new-group.step-item");
        accessibility::setLabel(column, localized(stepNames[step]));
        accessibility::setValue(column, localized(stateValues[static_cast<int>(shown)]));
        auto* items = new QVBoxLayout(column);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(4);
        auto* badge = new StepBadge(shown != State::notYet);
        auto* onBadge = new QVBoxLayout(badge);
        onBadge->setContentsMargins(0, 0, 0, 0);
        if (shown == State::done) {
            auto* check = new Label;
            check->setPixmap(
                iconImage(OrviIcon::check, colorFromARGB(OrviColour::background), QSize(14, 14)));
            check->setAlignment(Qt::AlignCenter);
            onBadge->addWidget(check);
        } else {
            auto* number = new OrviText(
                QString::number(step + 1), OrviTextStyle::labelMedium,
                ThemeColour::fixed(shown == State::current ? OrviColour::background : OrviColour::muted));
            number->setAlignment(Qt::AlignCenter);
            accessibility::setIdentifier(number, "new-group.step");
            onBadge->addWidget(number);
        }
        items->addWidget(badge, 0, Qt::AlignHCenter);
        auto* name = new OrviText(
            localized(stepNames[step]), OrviTextStyle::labelMedium,
            ThemeColour::fixed(shown == State::current ? OrviColour::accent : OrviColour::muted));
        name->setAlignment(Qt::AlignHCenter);
        name->setWordWrap(false);
        accessibility::setIdentifier(name, "new-group.step");
        items->addWidget(name, 0, Qt::AlignHCenter);
        row->addWidget(column, 0, Qt::AlignTop);
    }
}

} // namespace orvi
