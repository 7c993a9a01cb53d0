#include "Orvi/App/AppContainer.h"

#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Live/LiveInviteCenter.h"
#include "Orvi/Live/LiveInviteJoinWork.h"
#include "Orvi/Live/LiveInviteRepository.h"
#include "Orvi/Live/LiveNoteService.h"
#include "Orvi/Live/LiveStack.h"
#include "Orvi/Live/LocalInviteAlerts.h"
#include "Orvi/Notes/NoteRepository.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"

#include <QPointer>

#include <future>

namespace orvi {

namespace {

bool isCanvasRoute(const Route& route) {
    return route.as<Route::Draft>() || route.as<Route::PeerDraft>() || route.as<Route::Note>() ||
           route.as<Route::NoteComments>();
}

} // namespace

std::shared_ptr<LiveStack> AppContainer::liveStack() {
    const int64_t generation = coordinator_->generation();
    if (liveStack_ && liveStackGeneration_ == generation) {
        return liveStack_;
    }
    endLiveStack();
    LiveStack::Inputs inputs;
    const CanvasAuthor me = canvasAuthor();
    inputs.me = {.deviceId = me.deviceID, .userId = me.userID};
    const bool backend = session_ && client();
    if (backend) {
        inputs.api = client();
        inputs.key = identityKey_;
    } else {
        inputs.key = std::make_shared<DeviceIdentityKey>(std::make_shared<InMemoryKeyStore>());
    }
    inputs.invites = liveInvites();
    inputs.transports = std::make_shared<WebRTCTransports>();
    inputs.notes = notes_;
    inputs.files = &files_;
    inputs.usage = usage_;
    liveStack_ = LiveStack::make(std::move(inputs));
    liveStackGeneration_ = generation;
    // Last of the observers, so that it hears of a phase after every service it may rely on.
    coordinator_->registerObserver(liveStack_->watch());
    return liveStack_;
}

void AppContainer::endLiveStack() {
    if (liveStack_) {
        std::erase_if(endedLiveStacks_, [](const LiveStack::Lifetime& ended) { return ended.expired(); });
        endedLiveStacks_.push_back(liveStack_->lifetime());
        LiveStack::access(std::exchange(liveStack_, nullptr)).post([](LiveLinks& links) {
            links.endSession();
        });
    }
}

void AppContainer::closeLiveStack() {
    // Every stack goes with the container, the ones of earlier sessions too: left to a job on its
    // executor, a stack would go on the main thread's queue after the container, or even the
    // application, is gone, over the file area it stores peers' pictures in and with its links'
    // pipelines and threads still running as the process exits.
    if (std::shared_ptr<LiveStack> stack = std::exchange(liveStack_, nullptr)) {
        // The session ends on the links' executor while this side waits.
        {
            const LinksAccess live = LiveStack::access(stack);
            // Shared with the job, which may still be inside the call that wakes this side.
            auto ended = std::make_shared<std::promise<void>>();
            std::future<void> done = ended->get_future();
            live.executor->post([&links = *live.links, ended] {
                links.endSession();
                ended->set_value();
            });
            done.wait();
        }
        LiveStack::release(std::move(stack));
    }
    for (const LiveStack::Lifetime& ended : std::exchange(endedLiveStacks_, {})) {
        LiveStack::awaitEnd(ended);
    }
}

std::shared_ptr<LiveInviteSignaling> AppContainer::liveInvites() {
    if (!liveInvites_ && session_ && client()) {
        liveInvites_ = std::make_shared<LiveInviteRepository>(*client(), MainThreadScope(ownWork_));
    }
    return liveInvites_;
}

std::shared_ptr<LiveNoteHolding> AppContainer::liveNotes() {
    if (!liveNotes_ && session_ && client()) {
        liveNotes_ = std::make_shared<LiveNoteService>(*client());
    }
    return liveNotes_;
}

const std::shared_ptr<LiveInviteCenter>& AppContainer::liveInviteCenter() {
    if (!liveInviteCenter_) {
        QPointer<AppContainer> self(this);
        liveInviteCenter_ = LiveInviteCenter::make(
            std::weak_ptr<LocalInviteAlerts>(localInviteAlerts_),
            [self] { return self ? LiveStack::access(self->liveStack()) : LinksAccess{}; },
            LiveInviteCenter::systemClock());
        const auto follow = [this] {
            const std::vector<Route>& path = coordinator_->path();
            liveInviteCenter_->setDrawing(!path.empty() && isCanvasRoute(path.back()));
        };
        follow();
        connect(coordinator_.get(), &ObservableObject::changed, this, follow);
    }
    return liveInviteCenter_;
}

std::unique_ptr<LiveInviteJoinWork> AppContainer::liveInviteJoinWork() {
    std::shared_ptr<LiveInviteSignaling> invites = liveInvites();
    if (!invites) {
        return nullptr;
    }
    return std::make_unique<LiveInviteJoinWork>(LiveStack::access(liveStack()), std::move(invites),
                                                liveInviteCenter());
}

} // namespace orvi
