#include "Orvi/App/RootView.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/ForegroundRefresh.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/App/SessionRootView.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

RootView::RootView(AppContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), generation_(container.coordinator().generation()) {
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
    follow(&container.coordinator(), this, [this] { generationChanged(); });
}

void RootView::generationChanged() {
    const AppCoordinator& coordinator = container_.coordinator();
    if (coordinator.generation() == generation_) {
        return;
    }
    generation_ = coordinator.generation();
    // Pictures decoded for the previous account are never shown to the next.
    DecodedDrawingImages::shared().invalidateAll();
    if (!coordinator.session().isEnrolled()) {
        return;
    }
    // A new session brings its cached view up to date at once, not at the next activation.
    if (container_.reads()) {
        container_.reads()->appDidBecomeActive();
    }
    // Home and the conversations tell the user apart from the others by the cached profile, which a
    // sign-out emptied: once this session's profile is in, the list's watchers read again.
    if (container_.profiles() && container_.conversationList()) {
        container_.coordinator().runScoped(
            [profiles = *container_.profiles()]() -> QCoro::Task<> { (void)co_await profiles.refresh(); },
            [conversations = container_.conversationList()] { return conversations->notifyWatchers(); });
    }
    if (container_.outboxScheduler()) {
        container_.outboxScheduler()->requestDrain();
    }
}

void RootView::open(const QUrl& link) {
    if (container_.handle(link)) {
        return;
    }
    new Alert(this, localized("link_not_opened_title"), localized("link_not_opened_body"),
              {{.title = localized("common_close"),
                .identifier = "root.link-not-opened.close",
                .role = Alert::Role::cancel,
                .action = {}}});
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, &container_.coordinator(), &AppCoordinator::startSessionWatch);
}

} // namespace orvi
