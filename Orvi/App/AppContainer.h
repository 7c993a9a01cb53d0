#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/AppEnvironment.h"
#include "Orvi/API/StorageTransport.h"
#include "Orvi/Accounts/AccountEntry.h"
#include "Orvi/Accounts/AccountFailure.h"
#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "Orvi/Accounts/SessionStore.h"
#include "Orvi/Accounts/SignOut.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/Canvas/Model/CanvasAuthor.h"
#include "Orvi/Services/DailyUsageStatistics.h"
#include "Orvi/Services/ProfileRepository.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/Preferences.h"
#include "Orvi/Store/Storage.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QUrl;

namespace orvi {

class AdminSource;
class AppPushWork;
class BackgroundSending;
class Contacts;
class ConversationReads;
class ConversationRepository;
class DrawingPacks;
class ForegroundRefresh;
class InstallationEnroller;
class Invitations;
class MediaRepository;
class NetworkWatch;
class NewNotePosting;
class CommentSendTrigger;
class NoteCommentStore;
class NoteContributions;
class HistoryReads;
class HomeReads;
class NoteRepository;
class Outbox;
class OutboxDrain;
class OutboxScheduler;
class LiveInviteCenter;
class LiveInviteJoinWork;
class LiveInviteSignaling;
class LiveNoteHolding;
class LiveStack;
class LocalInviteAlerts;
class LoopbackMessaging;
class PushRegistration;
class PushRouter;
class RevisionPublisher;
class ResourceBundle;
class StickerLibraryRefresh;
class StickerLibraryStore;
class StoredCanvasDrafts;
class StoredCanvasPictures;
class SystemBackgroundOpportunities;
class WidgetEntryWork;
class WidgetProjector;
class WidgetWatch;

// The app's one container of long-lived services. It builds each service once, in a fixed order,
// directly with what that service needs; screens receive the services from the route builder. The
// environment and the database may fail to load: they are kept as results, and what needs them is
// absent. A fixture run wires fixture accounts over a private data root and has no data layer.
// Main thread only.
class AppContainer : public ObservableObject {
    Q_OBJECT
  public:
    using StorageResult = std::expected<std::shared_ptr<Storage>, StorageError>;
    using APIResult = std::expected<std::shared_ptr<APIClient>, AppEnvironment::ConfigurationError>;
    using DeleteAccount = std::function<QCoro::Task<std::expected<void, AccountFailure>>()>;

    // The folder of a fixture run's data in the process's temporary folder, and its settings file.
    static constexpr char fixtureDataFolder[] = "OrviUITest";
    static constexpr char fixtureSettings[] = "orvi.ui-test";

    AppContainer(LaunchConfiguration launch, const ResourceBundle& bundle);
    ~AppContainer() override;

    const LaunchConfiguration& launch() const { return launch_; }
    AppCoordinator& coordinator() const { return *coordinator_; }
    // Starts work of the container's own, which reaches into its services and outlives the screen
    // that asked for it (the muted list's upload, the notification permission); its release waits
    // for it, and none starts once the release has begun.
    void startOwnWork(const std::function<QCoro::Task<>()>& start);
    // True until the release has begun, for a callback that may come later.
    TaskScope::Alive alive() const { return ownWork_.alive(); }
    // The in-memory session source of a fixture run; none in the standard mode.
    const std::shared_ptr<FixtureSessionSource>& fixtureSession() const { return fixtureSession_; }
    const FileStore& files() const { return files_; }
    const Preferences& preferences() const { return preferences_; }
    // The opened local database, or why it did not open.
    const StorageResult& storage() const { return storage_; }
    // The backend client of the loaded environment, or why no environment loaded.
    const APIResult& api() const { return api_; }
    const std::shared_ptr<StorageTransport>& objectStorage() const { return objectStorage_; }
    const std::shared_ptr<AccountEntry>& accountEntry() const { return accountEntry_; }
    const std::shared_ptr<AccountProvider>& accountProvider() const { return accountProvider_; }
    // The fixture run's identity service; none in the standard mode.
    const std::shared_ptr<FixtureAccountProvider>& fixtureAccounts() const { return fixtureAccounts_; }
    const std::shared_ptr<GooglePicker>& googlePicker() const { return googlePicker_; }
    const std::shared_ptr<ApplePicker>& applePicker() const { return applePicker_; }
    // The environment's invite host; none when the environment failed.
    const std::optional<std::string>& inviteHost() const { return inviteHost_; }
    // The data and sending layers exist only when both the environment and the database loaded.
    // The foreground refresh, which carries the profile, conversation and social repositories.
    const std::shared_ptr<ForegroundRefresh>& reads() const { return reads_; }
    const std::shared_ptr<NoteRepository>& notes() const { return notes_; }
    const std::shared_ptr<DrawingPacks>& drawingPacks() const { return drawingPacks_; }
    // The saved stickers, and what keeps them in step with the server while the app is in front.
    const std::shared_ptr<StickerLibraryStore>& stickerLibrary() const { return stickerLibrary_; }
    const std::shared_ptr<StickerLibraryRefresh>& stickerLibraryRefresh() const {
        return stickerLibraryRefresh_;
    }
    // The note comments kept here and sent with the outbox.
    const std::shared_ptr<NoteCommentStore>& comments() const { return comments_; }
    const std::shared_ptr<RevisionPublisher>& revisionPublisher() const { return revisionPublisher_; }
    const std::shared_ptr<Outbox>& outbox() const { return outbox_; }
    // How the comment store asks for a send; it does nothing until the sending layer exists.
    const std::shared_ptr<CommentSendTrigger>& commentSend() const { return commentSend_; }
    const std::shared_ptr<NewNotePosting>& newNotePoster() const { return newNotePoster_; }
    const std::shared_ptr<OutboxScheduler>& outboxScheduler() const { return outboxScheduler_; }
    const std::shared_ptr<BackgroundSending>& backgroundSending() const { return backgroundSending_; }
    const std::shared_ptr<NoteContributions>& noteContributions() const { return noteContributions_; }
    // What the conversation screen reads; none without the data and sending layers.
    const std::shared_ptr<ConversationReads>& conversationReads() const { return conversationReads_; }
    // What a note's history reads; none without the data layer.
    const std::shared_ptr<HistoryReads>& historyReads() const { return historyReads_; }
    // What the home screen reads; none without the data and sending layers.
    const std::shared_ptr<HomeReads>& homeReads() const { return homeReads_; }
    const std::shared_ptr<Invitations>& invitations() const { return invitations_; }
    // The media objects and their files; none without the data layer.
    MediaRepository* media() const { return media_.get(); }
    // Friend and partner requests, relationships and groups; its social repository and its group
    // repository are the app's.
    const std::shared_ptr<Contacts>& contacts() const { return contacts_; }
    // The profile repository of the foreground refresh.
    const std::optional<ProfileRepository>& profiles() const { return profiles_; }
    const std::shared_ptr<SignOut>& signOut() const { return signOut_; }
    // Account deletion as the settings screen calls it; empty without a session to sign out of.
    const DeleteAccount& deleteAccount() const { return deleteAccount_; }
    const std::shared_ptr<DailyUsageStatistics>& usage() const { return usage_; }
    // The staff console's source: the backend's in the standard run, the fixture's when a fixture
    // run names a staff role; none otherwise.
    const std::shared_ptr<AdminSource>& admin() const { return admin_; }
    const std::unique_ptr<NetworkWatch>& networkWatch() const { return networkWatch_; }
    // The stored session; none in fixture runs.
    const std::shared_ptr<SessionStore>& session() const { return session_; }
    // The installation's identity key, one instance for enrollment and the live links alike: two
    // instances over one Secret Service item could each store a key of their own over the other.
    const std::shared_ptr<DeviceIdentityKey>& identityKey() const { return identityKey_; }
    // The conversation repository of the foreground refresh.
    const std::shared_ptr<ConversationRepository>& conversationList() const { return conversationList_; }
    // What every delivered, presented or tapped notification goes through; made on first use.
    PushRouter& pushRouter();
    // Notification permission, the messaging token and the muted list on the backend; made on first use.
    PushRegistration& pushRegistration();
    // The live links and all they run over, built on first use and anew for each session generation
    // with that session's identity; the previous generation's session ends.
    std::shared_ptr<LiveStack> liveStack();
    // The live-invitation signalling; none, and nothing kept, without a session store and an
    // environment.
    std::shared_ptr<LiveInviteSignaling> liveInvites();
    // The server's hold on the live notes of new notes; none without a session store and an environment.
    std::shared_ptr<LiveNoteHolding> liveNotes();
    // The open live invitations and their alerts, made on first use; it counts the user as drawing
    // while a canvas route is on top.
    const std::shared_ptr<LiveInviteCenter>& liveInviteCenter();
    // The app's own alerts of live invitations, which the invite centre raises and withdraws.
    const std::shared_ptr<LocalInviteAlerts>& localInviteAlerts() const { return localInviteAlerts_; }
    // A new join of one invitation over the live links; none without the invitation signalling.
    std::unique_ptr<LiveInviteJoinWork> liveInviteJoinWork();
    // The build's push-messaging client; none unless the environment has a relay.
    const std::shared_ptr<LoopbackMessaging>& messaging() const { return messaging_; }

    // The writer of the widget's folder; none without the sending layer.
    const std::shared_ptr<WidgetProjector>& widgets() const { return widgets_; }
    // What the widget entry screen reads, built anew on every call; none without the conversation
    // list and the notes.
    std::shared_ptr<WidgetEntryWork> widgetEntryWork() const;

    // A draft store over the opened database, built anew on every call; none when it failed.
    std::unique_ptr<StoredCanvasDrafts> canvasDrafts() const;

    // Who a canvas stamps on its marks: the stored enrollment unless it needs re-authentication,
    // else the fixture identity.
    CanvasAuthor canvasAuthor() const;

    // The user of the stored enrollment unless it needs re-authentication, else the enrolled
    // session's account, else none.
    std::optional<std::string> currentAccountID() const;

    // Turns an opened link into a route and opens it; false, with one log line, for a link that
    // leads nowhere. Invitation links count from the environment's trusted invite hosts.
    bool handle(const QUrl& url);

    // The route of a widget link: the link must carry the key of the projection stored in `folder`
    // for `account` and name a canonical conversation; none while no account is known or the
    // projection is closed. A note identifier that is not canonical is left out.
    static std::optional<Route> widgetEntryRoute(const std::string& url, const std::filesystem::path& folder,
                                                 const std::optional<std::string>& account,
                                                 const std::optional<std::string>& closedFor);

  private:
    void makeObjectStorage();
    void makeFilesAndPreferences();
    void openStorage();
    void makeStandardAccounts(const ResourceBundle& bundle);
    void forgetInterruptedSignOut();
    std::shared_ptr<InstallationEnroller> makeEnroller();
    void makeFixtureAccounts();
    ReadContext readContext() const;
    void makeDataLayer();
    void makeReads();
    void makeSendingLayer();
    void makeWidgets();
    // Sign-out's erasure of the widget's data and its timelines.
    void closeWidgets();
    void makeSignOut();
    void makeUsage(const ResourceBundle& bundle);
    void makeAdmin();
    std::filesystem::path usageFile() const;
    // What writes into the database and the files (the observers' first phase, the pack update
    // check, the requeue of interrupted sends) starts only once an interrupted sign-out has wiped them.
    QCoro::Task<void> startAfterInterruptedSignOut();
    // Puts back the rows an earlier run left being sent, when asked, then asks for a drain.
    QCoro::Task<void> requeueAndDrain(bool requeue);
    // Queues the comments left live on notes that reached the server, and asks for their send.
    QCoro::Task<void> queueStrandedComments();
    QCoro::Task<std::expected<void, AccountFailure>> confirmDeletionWithApple();
    // The stored enrollment, unless it needs re-authentication.
    std::optional<Enrollment> usableEnrollment() const;
    // Ends the live links' session and lets go of the live stack.
    void endLiveStack();
    // The same, waiting for the session's end and for that stack and every one ended before to be gone.
    void closeLiveStack();
    std::shared_ptr<Storage> openedStorage() const { return storage_ ? *storage_ : nullptr; }
    std::shared_ptr<APIClient> client() const { return api_ ? *api_ : nullptr; }

    LaunchConfiguration launch_;
    AppEnvironment::Result environment_;
    std::unique_ptr<AppCoordinator> coordinator_;
    std::shared_ptr<FixtureSessionSource> fixtureSession_;
    FileStore files_;
    Preferences preferences_;
    StorageResult storage_;
    APIResult api_;
    std::shared_ptr<StorageTransport> objectStorage_;
    std::shared_ptr<AccountEntry> accountEntry_;
    std::shared_ptr<AccountProvider> accountProvider_;
    std::shared_ptr<FixtureAccountProvider> fixtureAccounts_;
    std::shared_ptr<GooglePicker> googlePicker_;
    std::shared_ptr<ApplePicker> applePicker_;
    std::optional<std::string> inviteHost_;
    std::shared_ptr<ForegroundRefresh> reads_;
    std::shared_ptr<NoteRepository> notes_;
    std::shared_ptr<DrawingPacks> drawingPacks_;
    std::shared_ptr<StickerLibraryStore> stickerLibrary_;
    std::shared_ptr<StickerLibraryRefresh> stickerLibraryRefresh_;
    std::shared_ptr<NoteCommentStore> comments_;
    std::shared_ptr<RevisionPublisher> revisionPublisher_;
    std::shared_ptr<Outbox> outbox_;
    std::shared_ptr<CommentSendTrigger> commentSend_;
    std::shared_ptr<NewNotePosting> newNotePoster_;
    std::shared_ptr<OutboxScheduler> outboxScheduler_;
    std::shared_ptr<BackgroundSending> backgroundSending_;
    std::shared_ptr<NoteContributions> noteContributions_;
    std::shared_ptr<ConversationReads> conversationReads_;
    std::shared_ptr<HistoryReads> historyReads_;
    std::shared_ptr<HomeReads> homeReads_;
    std::shared_ptr<Invitations> invitations_;
    std::shared_ptr<Contacts> contacts_;
    std::optional<ProfileRepository> profiles_;
    std::shared_ptr<SignOut> signOut_;
    DeleteAccount deleteAccount_;
    std::shared_ptr<DailyUsageStatistics> usage_;
    std::shared_ptr<AdminSource> admin_;
    std::unique_ptr<NetworkWatch> networkWatch_;
    std::shared_ptr<SessionStore> session_;
    std::shared_ptr<DeviceIdentityKey> identityKey_;
    std::shared_ptr<ConversationRepository> conversationList_;
    // The router's work, which the container stops before it releases the services the work uses.
    std::shared_ptr<AppPushWork> pushWork_;
    std::unique_ptr<PushRouter> pushRouter_;
    std::unique_ptr<PushRegistration> pushRegistration_;
    std::shared_ptr<LoopbackMessaging> messaging_;
    std::shared_ptr<WidgetProjector> widgets_;
    std::unique_ptr<WidgetWatch> widgetWatch_;
    std::shared_ptr<LiveStack> liveStack_;
    int64_t liveStackGeneration_ = 0;
    // The lifetimes of the stacks of earlier sessions, which go on their executors' time.
    std::vector<std::weak_ptr<const void>> endedLiveStacks_;
    std::shared_ptr<LiveInviteSignaling> liveInvites_;
    std::shared_ptr<LiveNoteHolding> liveNotes_;
    std::shared_ptr<LiveInviteCenter> liveInviteCenter_;
    std::shared_ptr<LocalInviteAlerts> localInviteAlerts_;
    // What the services above are built over and hold by reference, owned here.
    std::unique_ptr<MediaRepository> media_;
    std::unique_ptr<StoredCanvasDrafts> drafts_;
    std::unique_ptr<StoredCanvasPictures> pictures_;
    std::shared_ptr<OutboxDrain> outboxDrain_;
    std::unique_ptr<SystemBackgroundOpportunities> backgroundOpportunities_;
    // What startOwnWork started, which the release waits out first.
    TaskScope ownWork_;
};

} // namespace orvi
