#include "Orvi/Contacts/ContactsColumn.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QEvent>
#include <QPropertyAnimation>

#include <algorithm>

namespace orvi {

namespace {

constexpr int sideInset = 16;
constexpr int verticalInset = 4;
constexpr int glideMilliseconds = 250;

int rowHeight(const QWidget* row, int width) {
    const int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::max(height, row->minimumHeight());
}

} // namespace

ContactsColumn::ContactsColumn(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ContactsColumn::arrange(std::vector<QWidget*> rows) {
    rows_.clear();
    for (QWidget* row : rows) {
        const bool fresh = row->parentWidget() != this;
        if (fresh) {
            row->setParent(this);
            // Kept off screen until placed, so that it appears where it belongs.
            row->setProperty("contacts.fresh", true);
        }
        rows_.emplace_back(row);
        row->show();
    }
    place(true);
    updateGeometry();
}

int ContactsColumn::heightForWidth(int width) const {
    int height = 0;
    for (const QPointer<QWidget>& row : rows_) {
        if (row) {
            height += rowHeight(row, width - 2 * sideInset) + 2 * verticalInset;
        }
    }
    return height;
}

QSize ContactsColumn::sizeHint() const {
    return {320, heightForWidth(320)};
}

bool ContactsColumn::event(QEvent* event) {
    // A row whose size changed asks its parent to lay it out again.
    if (event->type() == QEvent::LayoutRequest) {
        place(false);
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void ContactsColumn::resizeEvent(QResizeEvent*) {
    place(false);
}

void ContactsColumn::place(bool glide) {
    const int width = this->width() - 2 * sideInset;
    const bool moves = glide && !UIEnvironment::shared().reduceMotion() && isVisible();
    int y = 0;
    for (const QPointer<QWidget>& row : rows_) {
        if (!row) {
            continue;
        }
        const int height = rowHeight(row, width);
        const QPoint target(sideInset, y + verticalInset);
        const bool fresh = row->property("contacts.fresh").toBool();
        row->setProperty("contacts.fresh", false);
        row->resize(width, height);
        for (auto* running : row->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
            running->stop();
        }
        if (moves && !fresh && row->pos() != target) {
            auto* animation = new QPropertyAnimation(row, "pos", row);
            animation->setDuration(glideMilliseconds);
            animation->setEasingCurve(QEasingCurve::InOutQuad);
            animation->setEndValue(target);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            row->move(target);
        }
        y += height + 2 * verticalInset;
    }
}

} // namespace orvi
