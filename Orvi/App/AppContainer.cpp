#include "Orvi/App/AppContainer.h"

#include "Orvi/API/NetworkSession.h"
#include "Orvi/Accounts/AppleIDPicker.h"
#include "Orvi/Accounts/DeviceName.h"
#include "Orvi/Accounts/EnrollmentService.h"
#include "Orvi/Accounts/EnrollmentTransport.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Accounts/GoogleSignInPicker.h"
#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Accounts/LocalDataReset.h"
#include "Orvi/Accounts/SessionAuthorizer.h"
#include "Orvi/Accounts/SignOutParts.h"
#include "Orvi/Accounts/UnconfiguredAccountProvider.h"
#include "Orvi/Admin/FixtureAdmin.h"
#include "Orvi/Admin/WorkerAdmin.h"
#include "Orvi/App/AppPushWork.h"
#include "Orvi/App/ForegroundRefresh.h"
#include "Orvi/App/NavigationLog.h"
#include "Orvi/App/OutboxDrain.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Conversations/ConversationReads.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Domain/WallClock.h"
#include "Orvi/History/HistoryReads.h"
#include "Orvi/Home/HomeReads.h"
#include "Orvi/Live/LocalInviteAlerts.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryRefresh.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "Orvi/Notes/CommentSendTrigger.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Notes/NoteContributions.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/BackgroundSending.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Outbox/SystemBackgroundOpportunities.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/FirebaseMessagingTokens.h"
#include "Orvi/Services/Invitations.h"
#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushRegistration.h"
#include "Orvi/Services/PushRouter.h"
#include "Orvi/Services/SocialRepository.h"
#include "Orvi/Settings/AppLanguages.h"
#include "Orvi/Store/OrviModel.h"
#include "Orvi/Tools/DrawingPacks.h"
#include "Orvi/Widget/AppWidgetSources.h"
#include "Orvi/Widget/WidgetEntryWork.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "Orvi/Widget/WidgetWatch.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/App/PrivateFiles.h"
#include "OrviPlatform/App/TemporaryFolder.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"
#include "OrviPlatform/NetworkPath/NetworkWatch.h"
#include "OrviPlatform/Notifications/NotificationCenter.h"
#include "OrviPlatform/Push/RemoteNotifications.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/Widgets/WidgetCenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>

namespace orvi {

namespace {

std::filesystem::path fixtureDataRoot() {
    return std::filesystem::path(temporaryFolder().toStdString()) / AppContainer::fixtureDataFolder;
}

// A fixture run keeps its files and preferences apart from the standard run's, and starts them
// empty unless asked to keep them.
FileStore filesFor(const LaunchConfiguration& launch) {
    if (!launch.fixtureSession) {
        return FileStore::standard();
    }
    const std::filesystem::path root = fixtureDataRoot();
    if (!launch.fixtureKeepData) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return FileStore(root / "Support", root / "Caches");
}

Preferences preferencesFor(const LaunchConfiguration& launch) {
    if (!launch.fixtureSession) {
        return Preferences(SettingsFile::standard());
    }
    std::shared_ptr<SettingsFile> settings = SettingsFile::named(AppContainer::fixtureSettings);
    if (!launch.fixtureKeepData) {
        (void)settings->removeKeys([](std::string_view) { return true; });
    }
    return Preferences(std::move(settings));
}

// The usage transport over the API; answers' bodies are ignored.
QCoro::Task<std::expected<void, APIError>>
sendUsageDay(std::shared_ptr<APIClient> client, api::DailyAnalyticsDTO day, CancellationToken cancellation) {
    auto endpoint = Endpoint::uploadUsageDay(day);
    if (!endpoint) {
        co_return std::unexpected(endpoint.error());
    }
    const auto sent = co_await client->send(std::move(*endpoint), std::move(cancellation));
    if (!sent) {
        co_return std::unexpected(sent.error());
    }
    co_return std::expected<void, APIError>{};
}

QCoro::Task<std::expected<void, APIError>> eraseUsage(std::shared_ptr<APIClient> client,
                                                      CancellationToken cancellation) {
    Endpoint erase = Endpoint::deleteUsageStatistics();
    const auto sent = co_await client->send(std::move(erase), std::move(cancellation));
    if (!sent) {
        co_return std::unexpected(sent.error());
    }
    co_return std::expected<void, APIError>{};
}

} // namespace

AppContainer::AppContainer(LaunchConfiguration launch, const ResourceBundle& bundle)
    : launch_(std::move(launch)), environment_(AppEnvironment::load(bundle)), files_(filesFor(launch_)),
      preferences_(preferencesFor(launch_)), commentSend_(std::make_shared<CommentSendTrigger>()),
      localInviteAlerts_(std::make_shared<LocalInviteAlerts>()) {
    // Before anything is written: the person's data, the widget's copies included, is theirs alone.
    keepNewFilesPrivate();
    makeObjectStorage();
    files_.clearStaging();
    if (environment_) {
        inviteHost_ = environment_->inviteHost;
    }
    openStorage();
    if (launch_.fixtureSession) {
        makeFixtureAccounts();
    } else {
        makeStandardAccounts(bundle);
        makeDataLayer();
        makeSendingLayer();
    }
    makeSignOut();
    makeUsage(bundle);
    makeAdmin();
    startOwnWork([this] { return startAfterInterruptedSignOut(); });
    for (const Route& route : launch_.fixtureRoutes) {
        coordinator_->open(route);
    }
}

AppContainer::~AppContainer() {
    // The container's own start, a push's work, a send, a sticker pass, a home read, an acceptance's
    // refresh or a widget feed in flight holds its services by reference and resumes through the
    // event loop, which goes on after this container (a test's, or one a restart replaces): stop
    // them and let the runs in flight end before anything they hold is released. Requests end within
    // their timeouts, so the wait is bounded. The start goes first: it asks for a drain; then the
    // foreground refresh, whose reads write into the store.
    ownWork_.end();
    coordinator_->endScopedTasks();
    reads_.reset();
    // A post or a contribution in flight holds its canvas, which holds the poster: neither goes with
    // its last handle here, so their work ends now, before what it writes into is released.
    if (newNotePoster_) {
        newNotePoster_->end();
    }
    if (noteContributions_) {
        noteContributions_->end();
    }
    if (pushWork_) {
        pushWork_->end();
    }
    if (outboxScheduler_) {
        QCoro::waitFor(outboxScheduler_->suspend());
    }
    if (stickerLibraryRefresh_) {
        stickerLibraryRefresh_->appDidEnterBackground();
    }
    if (stickerLibrary_ && stickerLibrary_->isSyncing()) {
        (void)QCoro::waitFor(stickerLibrary_->sync());
    }
    if (homeReads_) {
        homeReads_->end();
    }
    if (conversationReads_) {
        conversationReads_->end();
    }
    if (invitations_) {
        QCoro::waitFor(invitations_->stop());
    }
    if (widgetWatch_) {
        widgetWatch_->end();
    }
    widgetWatch_.reset();
    if (conversationList_) {
        QCoro::waitFor(conversationList_->firstListsSent());
    }
    if (widgets_) {
        widgets_->end();
    }
    // The live links end their session and go first: their jobs reach the note repository and the
    // usage service.
    closeLiveStack();
    // Each service holds what it was built over by reference: release them in the reverse order.
    pushRouter_.reset();
    pushWork_.reset();
    pushRegistration_.reset();
    widgets_.reset();
    deleteAccount_ = {};
    signOut_.reset();
    networkWatch_.reset();
    backgroundSending_.reset();
    outboxDrain_.reset();
    homeReads_.reset();
    conversationReads_.reset();
    contacts_.reset();
    invitations_.reset();
    noteContributions_.reset();
    newNotePoster_.reset();
    outboxScheduler_.reset();
    outbox_.reset();
    revisionPublisher_.reset();
    notes_.reset();
    stickerLibraryRefresh_.reset();
    stickerLibrary_.reset();
    drawingPacks_.reset();
    media_.reset();
    profiles_.reset();
    conversationList_.reset();
    comments_.reset();
}

void AppContainer::makeObjectStorage() {
    StorageTransport::Configuration configuration = StorageTransport::transferConfiguration();
    if (environment_) {
        configuration.authorities = NetworkSession::localAuthorities(environment_->id);
    }
    objectStorage_ = std::make_shared<StorageTransport>(temporaryFolder(), std::move(configuration));
}

void AppContainer::openStorage() {
    if (auto roots = files_.prepareRoots(); !roots) {
        storage_ = std::unexpected(roots.error());
        return;
    }
    auto opened = Storage::open(files_.durableRoot() / "Store" / "Orvi.sqlite", OrviModel::versions());
    if (!opened) {
        storage_ = std::unexpected(opened.error());
        return;
    }
    storage_ = std::shared_ptr<Storage>(std::move(*opened));
}

void AppContainer::makeStandardAccounts(const ResourceBundle& bundle) {
    std::shared_ptr<FirebaseAccountProvider> identity =
        FirebaseAccountProvider::configured(bundle, environment_ ? &*environment_ : nullptr, files_);
    if (std::optional<OAuthSettings> google = GoogleSignInPicker::settings(bundle)) {
        googlePicker_ = std::make_shared<GoogleSignInPicker>(std::move(*google));
    }
    // Without an identity service there is nothing to sign in to with Apple.
    std::optional<OAuthSettings> apple = identity ? AppleIDPicker::settings(bundle) : std::nullopt;
    if (apple) {
        applePicker_ = std::make_shared<AppleIDPicker>(std::move(*apple));
    }
    // The identity emulator reaches neither Google nor Apple: each person signs in there as a test
    // identity of their own data folder.
    if (identity && identity->emulated()) {
        const std::string seed = files_.durableRoot().string();
        if (!googlePicker_) {
            googlePicker_ = std::make_shared<EmulatorGooglePicker>(seed);
        }
        if (!applePicker_) {
            applePicker_ = std::make_shared<EmulatorApplePicker>(seed);
        }
    }
    accountProvider_ = identity ? std::shared_ptr<AccountProvider>(std::move(identity))
                                : std::make_shared<UnconfiguredAccountProvider>();
    if (std::optional<QUrl> relay = environment_ ? LoopbackMessaging::relayOf(*environment_) : std::nullopt) {
        messaging_ = std::make_shared<LoopbackMessaging>(*environment_, std::move(*relay));
    }
    session_ = std::make_shared<SessionStore>(files_);
    forgetInterruptedSignOut();
    accountEntry_ = std::make_shared<AccountEntryService>(accountProvider_, makeEnroller());
    // Built after the interrupted sign-out was forgotten, so its session watch sees the cleared session.
    coordinator_ = std::make_unique<AppCoordinator>(session_);
}

void AppContainer::forgetInterruptedSignOut() {
    // An unreadable marker counts as absent.
    SignOut::forgetInterrupted(*session_, files_);
}

std::shared_ptr<InstallationEnroller> AppContainer::makeEnroller() {
    if (!environment_) {
        api_ = std::unexpected(environment_.error());
        return std::make_shared<PendingInstallationEnroller>();
    }
    auto client = std::make_shared<APIClient>(
        *environment_, std::make_shared<SessionAuthorizer>(accountProvider_, session_));
    api_ = client;
    identityKey_ = std::make_shared<DeviceIdentityKey>(std::make_shared<KeychainKeyStore>());
    return std::make_shared<EnrollmentService>(
        accountProvider_, std::make_shared<APIEnrollmentTransport>(client), identityKey_, session_,
        std::make_shared<StoredDataReset>(openedStorage(), files_), thisDeviceName().toStdString());
}

void AppContainer::makeFixtureAccounts() {
    fixtureSession_ = std::make_shared<FixtureSessionSource>(*launch_.fixtureSession);
    fixtureAccounts_ = FixtureAccountProvider::seeded();
    accountProvider_ = fixtureAccounts_;
    googlePicker_ =
        std::make_shared<FixtureGooglePicker>(launch_.fixtureGoogle.value_or(FixtureAccounts::googleEmail));
    applePicker_ =
        std::make_shared<FixtureApplePicker>(launch_.fixtureApple.value_or(FixtureAccounts::appleEmail));
    accountEntry_ = std::make_shared<AccountEntryService>(
        fixtureAccounts_,
        std::make_shared<FixtureInstallationEnroller>(fixtureSession_, launch_.fixtureReauthenticate));
    if (environment_) {
        api_ = std::make_shared<APIClient>(*environment_, nullptr);
    } else {
        api_ = std::unexpected(environment_.error());
    }
    coordinator_ = std::make_unique<AppCoordinator>(fixtureSession_);
}

void AppContainer::makeAdmin() {
    if (!launch_.fixtureSession) {
        if (client()) {
            admin_ = std::make_shared<WorkerAdmin>(client());
        }
    } else if (launch_.fixtureAdmin) {
        admin_ = std::make_shared<FixtureAdmin>(*launch_.fixtureAdmin);
    }
}

ReadContext AppContainer::readContext() const {
    // The container's end cancels every read of its services. The generation function keeps the
    // client and the database alive, so that a read held past the container (a pack update check)
    // ends over them.
    return ReadContext{
        *client(), *openedStorage(),
        [session = session_, api = client(), storage = openedStorage()] { return session->generation(); },
        wallClockMillis, ownWork_.token()};
}

void AppContainer::makeDataLayer() {
    if (!client() || !openedStorage()) {
        return;
    }
    comments_ =
        std::make_shared<NoteCommentStore>(readContext(), [trigger = commentSend_] { trigger->fire(); });
    makeReads();
    media_ = std::make_unique<MediaRepository>(readContext(), *objectStorage_, MediaCache(files_));
    const auto language = [] { return AppLanguages::shared().activeLanguage().toStdString(); };
    drawingPacks_ =
        DrawingPacks::make(DrawingCatalog::builtIn(), readContext(), files_, language, wallClockMillis);
    drawingPacks_->loadDownloadedIdeas(language());
    stickerLibrary_ = std::make_shared<StickerLibraryStore>(readContext(), *media_, files_);
    stickerLibraryRefresh_ = std::make_shared<StickerLibraryRefresh>(*stickerLibrary_);
    notes_ = std::make_shared<NoteRepository>(readContext(), *media_, files_, comments_.get());
    // Parts a killed run left staged are never sent.
    notes_->removeStagedUploads();
    invitations_ = std::make_shared<Invitations>(readContext(), conversationList_);
    contacts_ = std::make_shared<Contacts>(readContext(), conversationList_);
}

void AppContainer::makeReads() {
    // The comment summaries that come with the list are news to the comment threads' watchers.
    conversationList_ = std::make_shared<ConversationRepository>(
        readContext(), [comments = std::weak_ptr<NoteCommentStore>(comments_)] {
            if (auto held = comments.lock()) {
                held->notifyWatchers();
            }
        });
    profiles_.emplace(readContext());
    reads_ = std::make_shared<ForegroundRefresh>(*coordinator_, *profiles_, conversationList_,
                                                 SocialRepository(readContext()));
}

void AppContainer::makeSendingLayer() {
    if (!notes_) {
        return;
    }
    revisionPublisher_ = std::make_shared<RevisionPublisher>(readContext(), *media_, files_, *notes_);
    outbox_ = std::make_shared<Outbox>(*openedStorage(), *notes_, *revisionPublisher_, wallClockMillis,
                                       comments_.get());
    outboxScheduler_ = std::make_shared<OutboxScheduler>(
        [outbox = outbox_.get()] { return outbox->drain(); },
        [coordinator = coordinator_.get()] {
            return std::holds_alternative<SessionState::Enrolled>(coordinator->session().value);
        });
    // The trigger may fire on any thread; the drain is asked for on the main thread.
    commentSend_->setAction([scheduler = std::weak_ptr<OutboxScheduler>(outboxScheduler_)] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [scheduler] {
                if (auto held = scheduler.lock()) {
                    held->requestDrain();
                }
            },
            Qt::QueuedConnection);
    });
    networkWatch_ = std::make_unique<NetworkWatch>(
        [scheduler = std::weak_ptr<OutboxScheduler>(outboxScheduler_)](bool online) {
            if (auto held = scheduler.lock()) {
                held->networkChanged(online);
            }
        });
    drafts_ = std::make_unique<StoredCanvasDrafts>(*openedStorage(), files_, wallClockMillis);
    pictures_ = std::make_unique<StoredCanvasPictures>(files_);
    newNotePoster_ = std::make_shared<NewNotePosting>(*notes_, *outbox_, *revisionPublisher_, *drafts_,
                                                      pictures_.get(), preferences_, outboxScheduler_.get());
    noteContributions_ = std::make_shared<NoteContributions>(*notes_, *outbox_, *revisionPublisher_,
                                                             pictures_.get(), outboxScheduler_.get());
    conversationReads_ = std::make_shared<ConversationReads>(*notes_, *outbox_, outboxScheduler_, *drafts_,
                                                             profiles_, conversationList_,
                                                             contacts_ ? contacts_->groups() : std::nullopt);
    historyReads_ =
        std::make_shared<HistoryReads>(*notes_, ProfileRepository(readContext()), pictures_.get());
    homeReads_ = std::make_shared<HomeReads>(*conversationList_, SocialRepository(readContext()), *notes_,
                                             *outbox_, preferences_, profiles_,
                                             GroupRepository(readContext(), *conversationList_));
    outboxDrain_ = std::make_shared<OutboxDrain>(*outboxScheduler_);
    backgroundOpportunities_ =
        std::make_unique<SystemBackgroundOpportunities>(DesktopBackgroundTasks::shared());
    backgroundSending_ = BackgroundSending::make(
        *outboxScheduler_, [outbox = outbox_.get()] { return outbox->hasPendingRows(); },
        *backgroundOpportunities_);
    makeWidgets();
}

void AppContainer::makeWidgets() {
    std::optional<SocialRepository> social =
        reads_ ? std::optional(SocialRepository(readContext())) : std::nullopt;
    widgets_ = std::make_shared<WidgetProjector>(
        WidgetProjector::sharedFolder(), [this] { return currentAccountID(); },
        std::make_shared<AppWidgetSources>(conversationList_, std::move(social), notes_),
        &WidgetProjector::reloadWidgetTimelines, wallClockMillis);
    // A note sent into a conversation answers its reply reminders.
    widgetWatch_ = std::make_unique<WidgetWatch>(
        widgets_, *conversationList_, *outbox_, openedStorage(),
        [alerts = std::weak_ptr<LocalInviteAlerts>(localInviteAlerts_)](const std::string& conversationId) {
            if (const std::shared_ptr<LocalInviteAlerts> held = alerts.lock()) {
                held->removeReplyReminders(held->centre().deliveredNotifications(), conversationId);
            }
        });
}

std::shared_ptr<WidgetEntryWork> AppContainer::widgetEntryWork() const {
    if (!conversationList_ || !notes_) {
        return nullptr;
    }
    return std::make_shared<AppWidgetEntryWork>(conversationList_, notes_, WidgetProjector::sharedFolder(),
                                                [this] { return currentAccountID(); });
}

void AppContainer::closeWidgets() {
    if (widgets_) {
        widgets_->close();
        return;
    }
    if (std::optional<std::filesystem::path> folder = WidgetProjector::sharedFolder()) {
        WidgetProjection::erase(*folder);
        WidgetCenter::reloadAllTimelines();
    }
}

std::unique_ptr<StoredCanvasDrafts> AppContainer::canvasDrafts() const {
    if (!openedStorage()) {
        return nullptr;
    }
    return std::make_unique<StoredCanvasDrafts>(*openedStorage(), files_, wallClockMillis);
}

void AppContainer::makeSignOut() {
    std::shared_ptr<SignOutSession> session = session_ ? std::shared_ptr<SignOutSession>(session_)
                                                       : std::shared_ptr<SignOutSession>(fixtureSession_);
    auto parts = std::make_shared<AppSignOutParts>(
        client(), outbox_, outboxScheduler_, std::make_shared<StoredDataReset>(openedStorage(), files_),
        preferences_, conversationList_, accountProvider_, [this] { closeWidgets(); },
        [this] {
            if (notes_) {
                notes_->forgetSessionTables();
            }
        },
        &NotificationCenter::current());
    signOut_ = std::make_shared<SignOut>(std::move(session), std::move(parts), files_);
    deleteAccount_ = [this] {
        return signOut_->deleteAccount([this] { return confirmDeletionWithApple(); });
    };
}

void AppContainer::startOwnWork(const std::function<QCoro::Task<>()>& start) {
    // Once the release has begun, no new work starts over the services it lets go of.
    if (ownWork_.alive()) {
        ownWork_.start(start());
    }
}

QCoro::Task<void> AppContainer::startAfterInterruptedSignOut() {
    const bool interrupted = SignOut::markerPresent(files_);
    if (interrupted) {
        co_await signOut_->finishInterrupted();
    }
    // Registered in the order they hear of phases.
    if (reads_) {
        coordinator_->registerObserver(reads_);
    }
    if (drawingPacks_) {
        coordinator_->registerObserver(drawingPacks_);
        coordinator_->registerObserver(stickerLibraryRefresh_);
    }
    if (outboxDrain_) {
        coordinator_->registerObserver(outboxDrain_);
        coordinator_->registerObserver(backgroundSending_);
    }
    coordinator_->registerObserver(usage_);
    // Tasks of their own, started once the event loop runs rather than inside the build; the rows
    // of an interrupted sign-out are wiped, not sent.
    QTimer::singleShot(0, this, [this, interrupted] {
        if (comments_) {
            startOwnWork([this] { return queueStrandedComments(); });
        }
        if (drawingPacks_) {
            startOwnWork([this] { return drawingPacks_->checkForUpdates(wallClockMillis()); });
        }
        if (outbox_) {
            startOwnWork([this, interrupted] { return requeueAndDrain(!interrupted); });
        }
    });
}

QCoro::Task<void> AppContainer::queueStrandedComments() {
    const std::shared_ptr<Storage> storage = openedStorage();
    const std::shared_ptr<NoteCommentStore> comments = comments_;
    const auto queued = co_await storage->queueStrandedLiveComments();
    // A failure is left for the next start.
    if (queued && *queued > 0) {
        comments->scheduleSend();
    }
}

QCoro::Task<void> AppContainer::requeueAndDrain(bool requeue) {
    if (requeue) {
        co_await outbox_->requeueInterrupted();
    }
    outboxScheduler_->requestDrain();
}

void AppContainer::makeUsage(const ResourceBundle& bundle) {
    std::optional<DailyUsageStatistics::Transport> transport;
    if (std::shared_ptr<APIClient> client = this->client()) {
        transport = DailyUsageStatistics::Transport{
            [client](api::DailyAnalyticsDTO day, CancellationToken cancellation) {
                return sendUsageDay(client, std::move(day), std::move(cancellation));
            },
            [client](CancellationToken cancellation) { return eraseUsage(client, std::move(cancellation)); }};
    }
    const std::optional<QString> version = bundle.info("CFBundleShortVersionString");
    const std::string appVersion = version ? version->toStdString() : std::string();
    usage_ = std::make_shared<DailyUsageStatistics>(
        preferences_, usageFile(), std::move(transport),
        api::DailyAnalyticsDTO::preparedVersion(version ? std::optional<std::string_view>(appVersion)
                                                        : std::nullopt),
        api::DailyAnalyticsDTO::preparedVersion(QSysInfo::productVersion().toStdString()),
        [] { return QDateTime::currentDateTime(); });
}

std::filesystem::path AppContainer::usageFile() const {
    // A fixture run keeps its usage apart, so that it never removes the standard run's file.
    if (launch_.fixtureSession) {
        return fixtureDataRoot() / DailyUsageStatistics::fileName;
    }
    QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty() || !QDir().mkpath(support)) {
        support = temporaryFolder();
    }
    return std::filesystem::path(support.toStdString()) / DailyUsageStatistics::fileName;
}

QCoro::Task<std::expected<void, AccountFailure>> AppContainer::confirmDeletionWithApple() {
    const bool apple = co_await accountProvider_->isAppleAccount();
    if (!apple) {
        co_return std::expected<void, AccountFailure>{};
    }
    if (!applePicker_) {
        co_return std::unexpected(AccountFailure(DomainError::unknown()));
    }
    const ApplePick pick = co_await applePicker_->pick();
    if (std::holds_alternative<ApplePick::Cancelled>(pick.value)) {
        co_return std::unexpected(AccountFailure(CancellationError{}));
    }
    const auto* token = std::get_if<ApplePick::Token>(&pick.value);
    if (!token || !token->authorizationCode) {
        co_return std::unexpected(AccountFailure(DomainError::unknown()));
    }
    std::string code = *token->authorizationCode;
    co_return co_await accountProvider_->revokeAppleAuthorization(std::move(code));
}

std::optional<Enrollment> AppContainer::usableEnrollment() const {
    if (!session_) {
        return std::nullopt;
    }
    SessionStore::Snapshot snapshot = session_->snapshot();
    if (!snapshot.enrollment || snapshot.needsReauthentication) {
        return std::nullopt;
    }
    return std::move(snapshot.enrollment);
}

CanvasAuthor AppContainer::canvasAuthor() const {
    if (std::optional<Enrollment> enrollment = usableEnrollment()) {
        return {enrollment->userID, enrollment->deviceID};
    }
    return {FixtureIdentity::userID(), FixtureIdentity::deviceID()};
}

PushRouter& AppContainer::pushRouter() {
    if (!pushRouter_) {
        pushWork_ = std::make_shared<AppPushWork>(*this);
        pushRouter_ = std::make_unique<PushRouter>(pushWork_, [this] {
            const bool stored = session_ && session_->snapshot().enrollment.has_value();
            return stored || coordinator_->session().isEnrolled();
        });
    }
    return *pushRouter_;
}

PushRegistration& AppContainer::pushRegistration() {
    if (!pushRegistration_) {
        std::shared_ptr<APIClient> api = session_ ? client() : nullptr;
        std::shared_ptr<PushTokenProviding> tokens =
            messaging_ ? std::make_shared<FirebaseMessagingTokens>(messaging_) : nullptr;
        const bool ask = launch_.mode == LaunchConfiguration::Mode::standard || launch_.fixtureNotifications;
        PushRegistration::Platform platform{
            [] { return NotificationCenter::current().requestAuthorization(); },
            [] { RemoteNotifications::shared().registerForRemoteNotifications(); }};
        pushRegistration_ = std::make_unique<PushRegistration>(std::move(api), std::move(tokens),
                                                               preferences_, ask, std::move(platform),
                                                               [this] { return coordinator_->generation(); });
    }
    return *pushRegistration_;
}

std::optional<std::string> AppContainer::currentAccountID() const {
    if (std::optional<Enrollment> enrollment = usableEnrollment()) {
        return enrollment->userID;
    }
    if (const auto* enrolled = std::get_if<SessionState::Enrolled>(&coordinator_->session().value)) {
        return enrolled->account.rawValue;
    }
    return std::nullopt;
}

std::optional<Route> AppContainer::widgetEntryRoute(const std::string& url,
                                                    const std::filesystem::path& folder,
                                                    const std::optional<std::string>& account,
                                                    const std::optional<std::string>& closedFor) {
    if (!account || closedFor) {
        return std::nullopt;
    }
    std::optional<WidgetProjection> projection = WidgetProjection::read(folder, *account);
    std::optional<WidgetLink::Target> target =
        WidgetLink::target(url, projection ? projection->linkKey : std::nullopt);
    if (!target) {
        return std::nullopt;
    }
    std::optional<std::string> conversation = canonicalUUIDString(target->conversationId);
    if (!conversation) {
        return std::nullopt;
    }
    std::optional<std::string> note = target->noteId ? canonicalUUIDString(*target->noteId) : std::nullopt;
    return Route::WidgetEntry{EntityID<ConversationKind>(*conversation),
                              note ? std::optional(EntityID<NoteKind>(*note)) : std::nullopt,
                              target->startNew};
}

bool AppContainer::handle(const QUrl& url) {
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    // A link that is a widget link and an invitation link alike is the widget's.
    if (widgets_ && widgets_->folder()) {
        if (std::optional<Route> route =
                widgetEntryRoute(text, *widgets_->folder(), widgets_->account(), widgets_->closedFor())) {
            usage_->increment(UsageCounter::widgetTaps, 1);
            coordinator_->open(*route);
            return true;
        }
    }
    if (std::optional<Route> route = Route::fromLink(text, inviteHost_.value_or(""))) {
        coordinator_->open(*route);
        return true;
    }
    qCInfo(navigationLog, "Ignored a link that is not Orvi's");
    return false;
}

} // namespace orvi
