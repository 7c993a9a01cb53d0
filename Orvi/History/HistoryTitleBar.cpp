#include "Orvi/History/HistoryTitleBar.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvi {

namespace {

// A square button whose whole frame takes touches, painting an icon or the GIF's progress ring.
class ChromeButton : public QAbstractButton {
  public:
    ChromeButton(int side, OrviIcon icon, int iconSide, uint32_t colour, std::function<void()> action,
                 QWidget* parent)
        : QAbstractButton(parent), icon_(icon), iconSide_(iconSide), colour_(colour) {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }
    void setProgress(std::optional<float> progress) {
        progress_ = progress;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (progress_) {
            const QRectF circle = QRectF(rect()).adjusted(13, 13, -13, -13);
            painter.setPen(QPen(colorFromARGB(OrviColour::accent).darker(300), 3));
            painter.drawEllipse(circle);
            painter.setPen(QPen(colorFromARGB(OrviColour::accent), 3, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(*progress_ * 360 * 16)));
            return;
        }
        const int inset = (width() - iconSide_) / 2;
        painter.drawPixmap(inset, inset, iconImage(icon_, colorFromARGB(colour_), {iconSide_, iconSide_}));
    }

  private:
    OrviIcon icon_;
    int iconSide_;
    uint32_t colour_;
    std::optional<float> progress_;
};

} // namespace

HistoryTitleBar::HistoryTitleBar(std::function<void()> back, std::function<void()> gif,
                                 std::function<void()> remove, QWidget* parent)
    : QWidget(parent),
      back_(new ChromeButton(44, OrviIcon::arrowLeft, 24, OrviColour::text, std::move(back), this)),
      gif_(new ChromeButton(48, OrviIcon::download, 22, OrviColour::muted, std::move(gif), this)),
      remove_(new ChromeButton(48, OrviIcon::trash2, 22, OrviColour::muted, std::move(remove), this)),
      titles_(new QWidget(this)),
      title_(new OrviText({}, OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::text), titles_)),
      subtitle_(new OrviText({}, OrviTextStyle::bodySmall, ThemeColour::fixed(OrviColour::muted), titles_)) {
    setFixedHeight(64);
    back_->setObjectName("history.back");
    accessibility::setLabel(back_, localized("common_back"));
    gif_->setObjectName("history.gif");
    remove_->setObjectName("history.remove");
    accessibility::setLabel(remove_, localized("history_remove"));
    titles_->setObjectName("history.title");
    accessibility::setHeader(titles_);
    auto* column = new QVBoxLayout(titles_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (auto* line : {title_, subtitle_}) {
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    present({});
}

QString HistoryTitleBar::gifLabel(std::optional<float> progress) {
    if (!progress) {
        return localized("history_gif");
    }
    const int percent = static_cast<int>(std::trunc(*progress * 100));
    return localizedFormat("history_gif_making", {QString::number(percent)});
}

void HistoryTitleBar::present(const Look& look) {
    look_ = look;
    title_->setText(look.title);
    subtitle_->setText(look.subtitle.value_or(QString()));
    subtitle_->setVisible(look.subtitle.has_value());
    accessibility::setLabel(titles_, look.subtitle ? look.title + ", " + *look.subtitle : look.title);
    gif_->setVisible(look.gifButton);
    gif_->setEnabled(!look.gifProgress);
    static_cast<ChromeButton*>(gif_)->setProgress(look.gifProgress);
    accessibility::setLabel(gif_, gifLabel(look.gifProgress));
    remove_->setVisible(look.removeButton);
    remove_->setEnabled(!look.removing);
    place();
}

void HistoryTitleBar::place() {
    const int inset = static_cast<int>(UIEnvironment::shared().safeAreaInsets().right());
    back_->move(4, (height() - back_->height()) / 2);
    int right = width() - inset;
    // Told apart by their own flag: a bar given its look before it is shown places them too.
    if (!remove_->isHidden()) {
        right -= 8 + remove_->width();
        remove_->move(right, (height() - remove_->height()) / 2);
    }
    if (!gif_->isHidden()) {
        right -= gif_->width();
        gif_->move(right, (height() - gif_->height()) / 2);
    }
    const int titleWidth = std::max(0, width() - 2 * 56);
    titles_->setFixedWidth(titleWidth);
    titles_->adjustSize();
    titles_->move(56, (height() - titles_->height()) / 2);
}

void HistoryTitleBar::resizeEvent(QResizeEvent*) {
    place();
}

} // namespace orvi
