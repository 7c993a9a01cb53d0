#include "Orvi/App/CanvasAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/PaperHandoffActions.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Live/LinksCanvasSession.h"
#include "Orvi/Live/LiveNoteHold.h"
#include "Orvi/Live/LiveStack.h"
#include "Orvi/NewNote/CanvasPhotoStore.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Notes/NoteContributions.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Settings/AppLanguages.h"
#include "Orvi/Tools/IdeaAudience.h"
#include "OrviCore/Drawing/DrawingCatalog.h"

#include <algorithm>
#include <chrono>

namespace orvi {

namespace {

// A container without drawing packs: a store of the screen's own, with the built-in catalog.
std::shared_ptr<DrawingPacks> localPacks(const FileStore& files) {
    auto packs = DrawingPacks::make(
        DrawingCatalog::builtIn(), std::nullopt, files,
        [] { return AppLanguages::shared().activeLanguage().toStdString(); },
        [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        });
    packs->loadDownloadedIdeas(AppLanguages::shared().activeLanguage().toStdString());
    return packs;
}

QCoro::Task<IdeaAudience> cachedIdeaAudience(std::shared_ptr<ConversationRepository> conversations,
                                             std::shared_ptr<Contacts> contacts, std::string me,
                                             std::optional<std::string> conversationID,
                                             std::optional<std::string> peer) {
    std::optional<Conversation> conversation;
    if (conversations && conversationID) {
        const std::vector<Conversation> cached = co_await conversations->cachedConversations();
        const auto found = std::ranges::find(cached, EntityID<ConversationKind>(*conversationID),
                                             &Conversation::conversationId);
        if (found != cached.end()) {
            conversation = *found;
        }
    }
    std::optional<std::vector<Relationship>> relationships;
    if (contacts) {
        relationships = co_await contacts->cachedRelationships();
    }
    co_return ideaAudience(conversation, peer, me, relationships);
}

QCoro::Task<std::vector<Conversation>> cachedOrNone(std::shared_ptr<ConversationRepository> conversations) {
    if (!conversations) {
        co_return std::vector<Conversation>{};
    }
    co_return co_await conversations->cachedConversations();
}

// The canvas's session over the container's live links, which reads participants' names from the
// cached conversation list.
std::shared_ptr<LiveCanvasSession> liveSession(AppContainer& container) {
    return std::make_shared<LinksCanvasSession>(
        LiveStack::access(container.liveStack()), std::make_shared<StoredCanvasPictures>(container.files()),
        [conversations = container.conversationList()] { return cachedOrNone(conversations); });
}

} // namespace

CanvasScreenState::IdeaAudienceSource
ideaAudienceSource(std::shared_ptr<ConversationRepository> conversations, std::shared_ptr<Contacts> contacts,
                   std::string me) {
    return [conversations = std::move(conversations), contacts = std::move(contacts),
            me = std::move(me)](std::optional<std::string> conversation, std::optional<std::string> peer) {
        return cachedIdeaAudience(conversations, contacts, me, std::move(conversation), std::move(peer));
    };
}

QWidget* canvasDestination(AppContainer& container, CanvasTarget target, std::optional<NewNoteStart> start,
                           AppCoordinator* coordinator, bool opensWithComments) {
    CanvasModel::Services services;
    services.drafts = container.canvasDrafts();
    services.pictureStore = std::make_shared<StoredCanvasPictures>(container.files());
    services.poster = container.newNotePoster();
    services.contributions = container.noteContributions();
    services.comments = container.comments();
    services.preferences = container.preferences();
    services.live = liveSession(container);
    if (std::shared_ptr<ConversationRepository> conversations = container.conversationList()) {
        services.conversationLists = [conversations] { return conversations->watchConversations(); };
    }
    if (const auto* conversation = target.conversation()) {
        if (std::shared_ptr<LiveNoteHolding> holding = container.liveNotes()) {
            services.freshNote = LiveNoteHold::make(std::move(holding), *conversation, cancellableSleep);
        }
    }
    if (target.conversation() || target.peer()) {
        services.photos =
            std::make_shared<CanvasPhotoStore>(PhotoStore(container.files(), MediaCache(container.files())));
    }
    // The paper start is the screen's; the model takes the camera and the library.
    const bool modelStart = start && !std::holds_alternative<NewNoteStart::Paper>(start->value);
    auto model = std::make_shared<CanvasModel>(container.canvasAuthor(), target,
                                               modelStart ? start : std::nullopt, std::move(services));
    model->setup().setUsage(std::make_shared<CanvasUsage>(
        container.usage(), [] { return std::chrono::system_clock::now(); },
        std::chrono::system_clock::now()));
    if (opensWithComments) {
        model->comments().setOpensWithComments(true);
    }

    auto book = std::make_shared<ColourBook>(container.preferences());
    book->usage = container.usage();

    auto actions = std::make_shared<PaperHandoffActions>(coordinator);
    QPointer<AppCoordinator> guarded = coordinator;
    CanvasScreenState::Inputs inputs;
    inputs.model = std::move(model);
    inputs.book = std::move(book);
    inputs.drawingPacks = container.drawingPacks() ? container.drawingPacks() : localPacks(container.files());
    inputs.stickerLibrary = container.stickerLibrary().get();
    inputs.ideaAudience = ideaAudienceSource(container.conversationList(), container.contacts(),
                                             container.currentAccountID().value_or(""));
    inputs.requestedStart = std::move(start);
    inputs.close = [guarded] {
        if (guarded) {
            guarded->goBack();
        }
    };
    if (target.conversation() || target.peer()) {
        inputs.posted = [guarded](EntityID<ConversationKind> conversation) {
            if (guarded) {
                showPostedConversation(*guarded, std::move(conversation));
            }
        };
    }
    inputs.onPaperBounds = [actions](QRectF rect) { actions->paperBounds(rect); };
    inputs.onPaperRendered = [actions](std::optional<QUuid> handoff, std::optional<std::string> noteID,
                                       int64_t revision, int64_t remoteRevision, QSizeF size, double scale) {
        std::optional<EntityID<NoteKind>> note;
        if (noteID) {
            note = EntityID<NoteKind>(*noteID);
        }
        actions->paperRendered(handoff, note, revision, remoteRevision, size.width(), size.height(), scale);
    };
    inputs.onStartChooserDismissed = [actions] { actions->startChooserDismissed(); };
    if (coordinator) {
        inputs.handoff = screenHandoff(*coordinator);
        if (const auto& backdrop = coordinator->newNoteBackdrop()) {
            inputs.chooserBackdropImage = backdrop->image();
            inputs.chooserBackdropFrame = backdrop->frame();
        }
    }
    auto* screen = new CanvasScreen(std::move(inputs));
    if (coordinator) {
        followPaperHandoff(*coordinator, screen->state());
    }
    return screen;
}

void showPostedConversation(AppCoordinator& coordinator, EntityID<ConversationKind> conversation) {
    // The route there may carry the title it was opened with: the same conversation a second time
    // would take the next Back.
    const auto& path = coordinator.path();
    const auto* shown = path.empty() ? nullptr : std::get_if<Route::Conversation>(&path.back().value);
    if (shown && shown->id == conversation) {
        return;
    }
    coordinator.open(Route::Conversation{std::move(conversation), std::nullopt});
}

ScreenHandoff screenHandoff(const AppCoordinator& coordinator) {
    const std::shared_ptr<PaperHandoff>& handoff = coordinator.paperHandoff();
    if (!handoff) {
        return {};
    }
    return {.active = true, .growing = !handoff->progressAnimationComplete(), .id = handoff->id()};
}

void followPaperHandoff(AppCoordinator& coordinator, CanvasScreenState& screen) {
    QPointer<AppCoordinator> guarded = &coordinator;
    QPointer<CanvasScreenState> state = &screen;
    // The hand-off's own changes (its growth ending) and the coordinator's (a new one, or none) both
    // reach the screen; the first kind through a connection renewed for each new hand-off.
    auto handoffChanges = std::make_shared<QMetaObject::Connection>();
    auto show = [guarded, state] {
        if (guarded && state) {
            state->setHandoff(screenHandoff(*guarded));
        }
    };
    auto watch = [guarded, state, handoffChanges, show] {
        QObject::disconnect(*handoffChanges);
        if (guarded && state && guarded->paperHandoff()) {
            *handoffChanges =
                QObject::connect(guarded->paperHandoff().get(), &ObservableObject::changed, state, show);
        }
        show();
    };
    QObject::connect(&coordinator, &ObservableObject::changed, &screen, watch);
    watch();
}

} // namespace orvi
