#include "Orvi/App/SessionRootView.h"

#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "Orvi/App/AppContainer.h"
#include "Orvi/App/CanvasAssembly.h"
#include "Orvi/App/ConversationAssembly.h"
#include "Orvi/App/FixtureHomeBench.h"
#include "Orvi/App/GroupsAssembly.h"
#include "Orvi/App/HistoryAssembly.h"
#include "Orvi/App/InvitesAssembly.h"
#include "Orvi/App/LiveAssembly.h"
#include "Orvi/App/PaperHandoffActions.h"
#include "Orvi/App/PaperHandoffLayer.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/App/SettingsAssembly.h"
#include "Orvi/App/WidgetAssembly.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/DesignSystem/PeerAvatarLoader.h"
#include "Orvi/Home/HomeReads.h"
#include "Orvi/Home/HomeScreen.h"
#include "Orvi/Media/PeerPictureFile.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "Orvi/Onboarding/OnboardingView.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Services/PushRegistration.h"
#include "Orvi/Settings/AppLanguages.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/NavigationStack.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace orvi {

namespace {

// One accessibility container around a branch, named by `identifier`, with the launch mode as value.
QWidget* branch(QWidget* content, const QString& identifier, LaunchConfiguration::Mode mode) {
    auto* container = new QWidget;
    accessibility::setIdentifier(container, identifier);
    accessibility::setValue(container, QString::fromUtf8(rawValue(mode).data(), rawValue(mode).size()));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return container;
}

} // namespace

SessionRootView::SessionRootView(AppContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), coordinator_(container.coordinator()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Every avatar below finds people's pictures through the profiles and the media cache.
    if (container.profiles() && container.notes()) {
        PeerAvatarLoader::install(
            this,
            std::make_shared<PeerAvatarLoader>(
                [profiles = *container.profiles(), &media = container.notes()->media()](std::string userId) {
                    return peerPictureFile(EntityID<UserKind>(std::move(userId)), profiles, media);
                }));
    }
    follow(&coordinator_, this, [this] { update(); });
    QObject::connect(&AppLanguages::shared(), &ObservableObject::changed, this, [this] { update(); });
}

void SessionRootView::update() {
    const QString identity = QString::number(coordinator_.generation()) + "-" +
                             QString::number(AppLanguages::shared().generation());
    const std::size_t sessionCase = coordinator_.session().value.index();
    if (!content_ || identity != identity_ || sessionCase != sessionCase_) {
        identity_ = identity;
        sessionCase_ = sessionCase;
        sheetRoute_.reset();
        shownPath_.reset();
        if (content_) {
            // What asked for the change (a sign-in's own task, a screen's handler) may run inside it:
            // it goes once that has returned.
            content_->hide();
            content_->deleteLater();
        }
        home_.clear();
        content_ = makeContent();
        layout()->addWidget(content_);
    }
    if (home_) {
        pathChanged();
        showPresented();
    }
}

QWidget* SessionRootView::makeContent() {
    const LaunchConfiguration::Mode mode = container_.launch().mode;
    return std::visit(
        [&](const auto& state) -> QWidget* {
            using State = std::decay_t<decltype(state)>;
            if constexpr (std::is_same_v<State, SessionState::Unknown>) {
                return branch(new LoadingRootView, "root.loading", mode);
            } else if constexpr (std::is_same_v<State, SessionState::SignedOut>) {
                return branch(makeOnboarding(), "root.onboarding", mode);
            } else {
                return home_ = branch(makeHome(), "root.home", mode);
            }
        },
        coordinator_.session().value);
}

QWidget* SessionRootView::makeOnboarding() {
    if (!container_.accountEntry()) {
        return new PlaceholderView;
    }
    auto model = std::make_unique<OnboardingModel>(container_.accountEntry(), container_.googlePicker(),
                                                   container_.applePicker(),
                                                   [usage = container_.usage()] { usage->shareUsage(); });
    const auto* identity = dynamic_cast<const FirebaseAccountProvider*>(container_.accountProvider().get());
    model->setMailStaysLocal(identity && identity->emulated());
    std::optional<OnboardingFixtureControls> fixture;
    if (const auto& session = container_.fixtureSession()) {
        std::shared_ptr<FixtureAccountProvider> accounts = container_.fixtureAccounts();
        fixture = OnboardingFixtureControls{
            [session] {
                session->publish(SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())});
            },
            [accounts]() -> QCoro::Task<void> {
                accounts->markCurrentVerified();
                co_return;
            }};
    }
    return new OnboardingView(std::move(model), std::move(fixture));
}

QWidget* SessionRootView::makeHome() {
    auto* stack = new NavigationStack(makeHomeRoot());
    bindNavigationPath<Route>(
        stack, &coordinator_, [this] { return coordinator_.path(); },
        [this](std::vector<Route> path) { coordinator_.setPath(std::move(path)); },
        [this](const Route& route) { return destination(route); });
    // The travelling paper lies over the whole stack, every pushed screen included.
    auto* home = new QWidget;
    auto* layers = new QGridLayout(home);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(stack, 0, 0);
    layers->addWidget(new PaperHandoffLayer(coordinator_), 0, 0);
    // The enrolled home writes the widget's data again and asks for notifications once it shows, and
    // again for each new session, which builds it anew.
    QTimer::singleShot(0, home, [this] {
        if (const auto& widgets = container_.widgets()) {
            widgets->reopen();
        }
        container_.startOwnWork([this] { return container_.pushRegistration().requestPermission(); });
    });
    return home;
}

namespace {

// Refreshes the home screen whenever the app becomes active, while the screen lives.
class HomeActivation : public AppLifecycleObserver {
  public:
    explicit HomeActivation(HomeScreen* screen) : screen_(screen) {}
    void appDidBecomeActive() override {
        if (screen_) {
            screen_->appBecameActive();
        }
    }
    void appDidEnterBackground() override {}

  private:
    QPointer<HomeScreen> screen_;
};

} // namespace

QWidget* SessionRootView::makeHomeRoot() {
    if (const auto& reads = container_.homeReads()) {
        auto handoff = std::make_shared<PaperHandoffActions>(&coordinator_);
        auto* screen = new HomeScreen(
            std::make_unique<HomeModel>(reads),
            {[this](const Route& route) { coordinator_.open(route); },
             [handoff](const std::string& noteId, std::optional<QImage> picture, QRectF source, int step,
                       bool opens) {
                 handoff->continueWithHandoff(EntityID<NoteKind>(noteId), std::move(picture), opens, source,
                                              step);
             },
             [handoff](const std::string& conversationId, std::optional<QImage> picture, QRectF source) {
                 handoff->beginNewNote(EntityID<ConversationKind>(conversationId), std::move(picture),
                                       source);
             }});
        homeActivation_ = std::make_shared<HomeActivation>(screen);
        coordinator_.registerObserver(homeActivation_);
        return screen;
    }
    QWidget* root = new HomeUnavailableView;
    if (container_.fixtureSession()) {
        auto* bench = new FixtureHomeBench(
            coordinator_, container_.fixtureSession(), container_.canvasAuthor(), container_.canvasDrafts(),
            container_.preferences(), std::make_shared<StoredCanvasPictures>(container_.files()));
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 14, 0, 0);
        column->addWidget(bench, 0, Qt::AlignHCenter | Qt::AlignTop);
        column->addStretch();
        auto* layered = new QWidget;
        auto* stacked = new QGridLayout(layered);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->addWidget(root, 0, 0);
        stacked->addLayout(column, 0, 0);
        return layered;
    }
    return root;
}

QWidget* SessionRootView::destination(const Route& route) const {
    if (const auto* draft = route.as<Route::Draft>()) {
        return canvasDestination(container_, CanvasTarget::conversation(draft->id), draft->start,
                                 &coordinator_, false);
    }
    if (const auto* peer = route.as<Route::PeerDraft>()) {
        // Its ways in (a new partner's Continue, an invitation's "Draw something") leave it on top of
        // the stack like any canvas: without the coordinator neither Back nor a send could close it.
        return canvasDestination(container_, CanvasTarget::peer(peer->id), std::nullopt, &coordinator_,
                                 false);
    }
    if (const auto* note = route.as<Route::Note>()) {
        return canvasDestination(container_, CanvasTarget::note(note->id), std::nullopt, &coordinator_,
                                 false);
    }
    if (const auto* comments = route.as<Route::NoteComments>()) {
        return canvasDestination(container_, CanvasTarget::note(comments->id), std::nullopt, &coordinator_,
                                 true);
    }
    if (const auto* conversation = route.as<Route::Conversation>()) {
        return conversationDestination(container_, *conversation, coordinator_);
    }
    if (const auto* history = route.as<Route::NoteHistory>()) {
        return historyDestination(container_, *history, coordinator_);
    }
    if (const auto* invite = route.as<Route::Invite>()) {
        return inviteDestination(container_, *invite, coordinator_);
    }
    if (const auto* preview = route.as<Route::InvitePreview>()) {
        return invitePreviewDestination(container_, *preview, coordinator_);
    }
    if (const auto* join = route.as<Route::JoinPreview>()) {
        return joinPreviewDestination(container_, *join, coordinator_);
    }
    if (route.as<Route::Settings>()) {
        return settingsDestination(container_, coordinator_);
    }
    if (route.as<Route::Admin>()) {
        if (QWidget* admin = adminDestination(container_, coordinator_)) {
            return admin;
        }
    }
    if (const auto* live = route.as<Route::LiveInvite>()) {
        return liveInviteDestination(container_, *live, coordinator_);
    }
    if (route.as<Route::LiveDiagnostic>()) {
        return liveDiagnosticDestination(container_, coordinator_);
    }
    if (const auto* widgetEntry = route.as<Route::WidgetEntry>()) {
        return widgetEntryDestination(container_, *widgetEntry, coordinator_);
    }
    if (const auto* group = route.as<Route::Group>()) {
        return groupDestination(container_, *group, coordinator_);
    }
    if (route.as<Route::NewGroup>()) {
        return newGroupDestination(container_, coordinator_);
    }
    // Every other route shows its placeholder until its screen exists.
    return new RoutePlaceholderView(route);
}

void SessionRootView::pathChanged() {
    const std::vector<Route>& path = coordinator_.path();
    if (shownPath_ == path) {
        return;
    }
    shownPath_ = path;
    if (!path.empty() && path.back().as<Route::Draft>()) {
        return; // the backdrop stays behind a new note's canvas
    }
    if (coordinator_.newNoteBackdrop()) {
        coordinator_.setNewNoteBackdrop(std::nullopt, {});
    }
}

void SessionRootView::showPresented() {
    const std::optional<Route> presented = coordinator_.presented();
    if (presented == sheetRoute_) {
        return;
    }
    sheetRoute_ = presented;
    if (QPointer<Sheet> shown = sheet_) {
        sheet_ = nullptr;
        shown->dismiss();
    }
    if (presented) {
        // A swipe dismisses only the sheet of the route still presented.
        sheet_ = new Sheet(home_, new RoutePlaceholderView(*presented), nullptr, [this, route = *presented] {
            if (sheetRoute_ == route) {
                sheetRoute_.reset();
                coordinator_.setPresented(std::nullopt);
            }
        });
    }
}

} // namespace orvi
