#include "Orvi/App/PlaceholderViews.h"

#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviCore/Support/Overloaded.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

// Stacks `items` in the middle of `view`, as wide as it is less the padding.
void centredColumn(QWidget* view, int spacing, std::initializer_list<QWidget*> items) {
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    column->addStretch();
    for (QWidget* item : items) {
        column->addWidget(item);
    }
    column->addStretch();
}

OrviText* centredText(const QString& text, OrviTextStyle style, uint32_t colour, QWidget* parent) {
    auto* label = new OrviText(text, style, ThemeColour::fixed(colour), parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

} // namespace

PlaceholderView::PlaceholderView(QWidget* parent) : QWidget(parent) {}

void PlaceholderView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::background));
}

StorageUnavailableView::StorageUnavailableView(const StorageError& error, QWidget* parent)
    : PlaceholderView(parent) {
    accessibility::setIdentifier(this, "root.storage-unavailable");
    auto* mascot = new OrviMascotView(OrviMascot::surprised, std::nullopt, this);
    mascot->setFixedHeight(120);
    centredColumn(this, 16,
                  {mascot, centredText(message(error), OrviTextStyle::bodyLarge, OrviColour::text, this)});
}

QString StorageUnavailableView::message(const StorageError& error) {
    if (std::holds_alternative<StorageError::DiskFull>(error.value)) {
        return "Your computer is out of space. Free some up, then open Orvi again. Your drawings are safe.";
    }
    if (std::holds_alternative<StorageError::UnknownModelVersion>(error.value)) {
        return "This copy of Orvi is older than your saved data. Update Orvi to open it.";
    }
    return "Orvi couldn't open its saved data. Your drawings haven't been deleted. Try opening Orvi again.";
}

LoadingRootView::LoadingRootView(QWidget* parent) : PlaceholderView(parent) {
    auto* column = new QVBoxLayout(this);
    // The app's spinner, which reads as progress even at rest, where a bar would read as a rule.
    auto* indicator = new OrviSpinner(28, colorFromARGB(OrviColour::accent), this);
    indicator->setObjectName("root.loading.indicator");
    column->addWidget(indicator, 0, Qt::AlignCenter);
}

HomeUnavailableView::HomeUnavailableView(QWidget* parent) : PlaceholderView(parent) {
    accessibility::setIdentifier(this, "screen.home");
    auto* wordmark = new OrviWordmark(this);
    wordmark->setFixedHeight(44);
    accessibility::setHeader(wordmark);
    centredColumn(this, 16,
                  {wordmark, centredText("Orvi can't reach its data on this computer right now.",
                                         OrviTextStyle::bodyLarge, OrviColour::muted, this)});
}

RoutePlaceholderView::RoutePlaceholderView(const Route& route, QWidget* parent) : PlaceholderView(parent) {
    accessibility::setIdentifier(this, "route." + routeName(route));
    auto* title = centredText(routeName(route), OrviTextStyle::headlineMedium, OrviColour::text, this);
    accessibility::setHeader(title);
    centredColumn(this, 12,
                  {title, centredText("This screen is not built for this computer yet.",
                                      OrviTextStyle::bodyLarge, OrviColour::muted, this)});
}

QString RoutePlaceholderView::routeName(const Route& route) {
    return std::visit(Overloaded{
                          [](const Route::Conversation&) { return "conversation"; },
                          [](const Route::Draft&) { return "draft"; },
                          [](const Route::PeerDraft&) { return "peer-draft"; },
                          [](const Route::Note&) { return "note"; },
                          [](const Route::NoteComments&) { return "note-comments"; },
                          [](const Route::NoteHistory&) { return "note-history"; },
                          [](Route::Settings) { return "settings"; },
                          [](Route::Admin) { return "admin"; },
                          [](Route::Invite) { return "invite"; },
                          [](const Route::Group&) { return "group"; },
                          [](Route::NewGroup) { return "new-group"; },
                          [](const Route::JoinPreview&) { return "join-preview"; },
                          [](const Route::InvitePreview&) { return "invite-preview"; },
                          [](const Route::Partnered&) { return "partnered"; },
                          [](const Route::WidgetEntry&) { return "widget-entry"; },
                          [](const Route::LiveInvite&) { return "live-invite"; },
                          [](Route::LiveDiagnostic) { return "live-diagnostic"; },
                      },
                      route.value);
}

} // namespace orvi
