#include "Orvi/App/RootView.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/App/SessionRootView.h"
#include "Orvi/DesignSystem/OrviColours.h"

#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

RootView::RootView(AppContainer& container, QWidget* parent) : QWidget(parent), container_(container) {
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, colorFromARGB(OrviColour::accent));
    setPalette(tinted);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The session watch still starts behind the storage-failure screen.
    if (const auto& storage = container.storage(); !storage) {
        layout->addWidget(new StorageUnavailableView(storage.error(), this));
    } else {
        layout->addWidget(new SessionRootView(container, this));
    }
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, &container_.coordinator(), &AppCoordinator::startSessionWatch);
}

} // namespace orvi
