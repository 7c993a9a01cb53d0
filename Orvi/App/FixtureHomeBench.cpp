#include "Orvi/App/FixtureHomeBench.h"

#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Canvas/Ports/CanvasDrafts.h"
#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace orvi {

namespace {

QPushButton* benchButton(const QString& title, const QString& identifier, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    accessibility::setIdentifier(button, identifier);
    button->setFlat(true);
    button->setFont(fontOf(OrviTextStyle::labelSmall));
    button->setStyleSheet("QPushButton { color: white; padding: 6px 8px; border: none; }");
    return button;
}

} // namespace

FixtureHomeBench::FixtureHomeBench(AppCoordinator& coordinator, std::shared_ptr<FixtureSessionSource> fixture,
                                   CanvasAuthor author, std::shared_ptr<CanvasDrafts> drafts,
                                   std::optional<Preferences> preferences,
                                   std::shared_ptr<CanvasPictures> pictures, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), fixture_(std::move(fixture)), author_(std::move(author)),
      drafts_(std::move(drafts)), preferences_(std::move(preferences)), pictures_(std::move(pictures)) {
    accessibility::setIdentifier(this, "fixture.bench");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    resumeButton_ = new QPushButton(this);
    accessibility::setIdentifier(resumeButton_, "home.draft-resume");
    accessibility::setLabel(resumeButton_, "Continue your drawing");
    resumeButton_->setFlat(true);
    resumeButton_->setStyleSheet("QPushButton { border: none; padding: 0; }");
    resumeButton_->hide();
    connect(resumeButton_, &QPushButton::clicked, this, &FixtureHomeBench::startDrawing);
    QPushButton* draw = benchButton("Draw", "home.new-note", this);
    connect(draw, &QPushButton::clicked, this, &FixtureHomeBench::startDrawing);
    QPushButton* settings = benchButton("Settings", "fixture.open-settings", this);
    connect(settings, &QPushButton::clicked, this, [this] { coordinator_.open(Route::Settings{}); });
    QPushButton* signOut = benchButton("Sign out", "fixture.sign-out", this);
    connect(signOut, &QPushButton::clicked, this, [this] { fixture_->publish(SessionState::SignedOut{}); });
    row->addWidget(resumeButton_);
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
    cover_ = new FullScreenCover(host, scratch, [bench = QPointer(this)] {
        if (bench) {
            bench->reloadResume();
        }
    });
}

void FixtureHomeBench::reloadResume() {
    QMetaObject::invokeMethod(this, &FixtureHomeBench::loadResume, Qt::QueuedConnection);
}

void FixtureHomeBench::loadResume() {
    // Every way of not finding the picture ends the same: no resume button, nothing reported.
    resume_.reset();
    const std::optional<std::filesystem::path> file =
        drafts_ ? drafts_->compositeURL(scratchKey) : std::nullopt;
    if (file) {
        QFile picture(QString::fromStdString(file->string()));
        QPixmap decoded;
        if (picture.open(QIODevice::ReadOnly) && decoded.loadFromData(picture.readAll())) {
            resume_ = std::move(decoded);
        }
    }
    showResume();
}

void FixtureHomeBench::showResume() {
    if (!resume_) {
        resumeButton_->hide();
        return;
    }
    const QPixmap shown = resume_->scaledToHeight(resumeHeight, Qt::SmoothTransformation);
    resumeButton_->setIcon(shown);
    resumeButton_->setIconSize(shown.size());
    resumeButton_->setFixedSize(shown.size());
    resumeButton_->show();
}

void FixtureHomeBench::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reloadResume();
}

void FixtureHomeBench::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), height() / 2.0), QColor(0, 0, 0, 153));
}

} // namespace orvi
