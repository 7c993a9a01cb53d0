#include "Orvi/App/FixtureHomeBench.h"

#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

namespace orvi {

namespace {

QPushButton* benchButton(const QString& title, const QString& identifier, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    accessibility::setIdentifier(button, identifier);
    button->setFlat(true);
    button->setFont(applied(OrviTextStyle::labelSmall, UIEnvironment::shared().contentSizeCategory()).font);
    button->setStyleSheet("QPushButton { color: white; padding: 6px 8px; border: none; }");
    return button;
}

} // namespace

FixtureHomeBench::FixtureHomeBench(AppCoordinator& coordinator, std::shared_ptr<FixtureSessionSource> fixture,
                                   QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), fixture_(std::move(fixture)) {
    accessibility::setIdentifier(this, "fixture.bench");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    QPushButton* draw = benchButton("Draw", "home.new-note", this);
    connect(draw, &QPushButton::clicked, this, &FixtureHomeBench::startDrawing);
    QPushButton* settings = benchButton("Settings", "fixture.open-settings", this);
    connect(settings, &QPushButton::clicked, this, [this] { coordinator_.open(Route::Settings{}); });
    QPushButton* signOut = benchButton("Sign out", "fixture.sign-out", this);
    connect(signOut, &QPushButton::clicked, this, [this] { fixture_->publish(SessionState::SignedOut{}); });
    row->addWidget(draw);
    row->addWidget(settings);
    row->addWidget(signOut);
}

void FixtureHomeBench::startDrawing() {
    if (cover_) {
        return;
    }
    QWidget* host = window();
    // The scratch canvas opens here once the drawing screen exists; Escape closes the cover.
    auto* scratch =
        new RoutePlaceholderView(Route::Draft{EntityID<ConversationKind>("scratch"), std::nullopt});
    cover_ = new FullScreenCover(host, scratch, {});
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), cover_);
    connect(close, &QShortcut::activated, cover_, &FullScreenCover::dismiss);
}

void FixtureHomeBench::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), height() / 2.0), QColor(0, 0, 0, 153));
}

} // namespace orvi
