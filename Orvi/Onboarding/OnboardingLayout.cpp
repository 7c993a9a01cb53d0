#include "Orvi/Onboarding/OnboardingLayout.h"

#include "Orvi/DesignSystem/OrviLayout.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvi::OnboardingLayout {

namespace {

// The scroll view of a form. Its own bars take no width, so the column's width never changes with
// its height (a bar that came and went would re-wrap the text in a loop). The bar a desktop reader
// looks for lies over the column's right margin instead, shown only while the form is taller than
// the window, so that its last lines are not simply cut off.
class FormScroll : public QScrollArea {
  public:
    explicit FormScroll(QWidget* parent) : QScrollArea(parent), bar_(new QScrollBar(Qt::Vertical, this)) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bar_->setObjectName("onboarding.scroll-bar");
        bar_->hide();
        QScrollBar* own = verticalScrollBar();
        connect(own, &QScrollBar::rangeChanged, bar_, [this, own](int minimum, int maximum) {
            bar_->setRange(minimum, maximum);
            bar_->setPageStep(own->pageStep());
            bar_->setVisible(maximum > minimum);
        });
        connect(own, &QScrollBar::valueChanged, bar_, &QScrollBar::setValue);
        connect(bar_, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        constexpr int width = 10;
        bar_->setGeometry(this->width() - width, 0, width, height());
        bar_->raise();
    }

  private:
    QScrollBar* bar_;
};

} // namespace

QScrollArea* scrolling(QWidget* column, const QString& identifier, QWidget* parent) {
    auto* scroll = new FormScroll(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll view paints the screen background itself, so nothing of the platform's shows.
    QPalette palette = scroll->palette();
    palette.setColor(QPalette::Window, colorFromARGB(OrviColour::background));
    scroll->setPalette(palette);
    scroll->viewport()->setPalette(palette);
    scroll->viewport()->setAutoFillBackground(true);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    accessibility::setIdentifier(column, identifier);
    column->setMaximumWidth(520);
    column->setContentsMargins(20, 0, 20, 0);
    row->addStretch();
    row->addWidget(column, 1);
    row->addStretch();
    scroll->setWidget(content);
    return scroll;
}

QWidget* spaced(QWidget* item, int above, int below) {
    return layout::padded(item, {0, above, 0, below});
}

QPushButton* fixtureButton(const QString& label, const QString& identifier, std::function<void()> action) {
    auto* button = new QPushButton(label);
    button->setFont(applied(OrviTextStyle::labelSmall, ContentSizeCategory::large).font);
    accessibility::setIdentifier(button, identifier);
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

} // namespace orvi::OnboardingLayout
