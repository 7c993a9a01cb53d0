#include "Orvi/Live/LiveStack.h"

#include "Orvi/API/APIClient.h"
#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Concurrency/MainThreadExecutor.h"
#include "Orvi/Concurrency/TaskBridges.h"
#include "Orvi/Live/IdentityPeerSigner.h"
#include "Orvi/Live/LiveRoomSockets.h"
#include "Orvi/Live/LiveSignalingRepository.h"
#include "Orvi/Live/UnavailableSignaling.h"
#include "Orvi/Notes/NoteRepository.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviLive/SystemLiveRuntime.h"
#include "OrviPlatform/NetworkPath/NetworkPathMonitor.h"

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <ranges>

namespace orvi {

namespace {

QCoro::Task<bool> acceptsVectorFills(std::weak_ptr<NoteRepository> weak, std::string conversationId) {
    const std::shared_ptr<NoteRepository> notes = weak.lock();
    if (!notes) {
        co_return false;
    }
    const auto format =
        co_await notes->minimumRevisionFormat(EntityID<ConversationKind>(std::move(conversationId)), false);
    co_return format&&* format > 1;
}

// Asked from the links' executor.
Task<bool> asksAcceptVectorFills(MainThreadScope calls, std::weak_ptr<NoteRepository> notes,
                                 std::string conversationId) {
    bridge::MainThreadCall<bool> ask =
        [notes = std::move(notes), conversationId = std::move(conversationId)](const CancellationToken&) {
            return acceptsVectorFills(notes, conversationId);
        };
    const std::optional<bool> accepts = co_await onMainThread<bool>(calls, std::move(ask));
    co_return accepts.value_or(false);
}

QCoro::Task<bool> storePeerPicture(const FileStore* files, std::string imageId, std::vector<uint8_t> bytes) {
    StoredCanvasPictures pictures(*files);
    const bool stored = co_await pictures.store(std::move(bytes), std::move(imageId));
    co_return stored;
}

// A peer's picture is kept only under a name the picture store allows.
Task<void> storeImage(MainThreadScope calls, const FileStore* files, std::string imageId,
                      std::vector<uint8_t> bytes) {
    if (!files || !StoredCanvasPictures::isValidPictureID(imageId)) {
        co_return;
    }
    bridge::MainThreadCall<bool> store = [files, imageId = std::move(imageId),
                                          bytes = std::move(bytes)](const CancellationToken&) {
        return storePeerPicture(files, imageId, bytes);
    };
    (void)co_await onMainThread<bool>(calls, std::move(store));
}

bool drawnBySomebodyElse(const std::weak_ptr<NoteRepository>& weak, const std::string& me,
                         const std::string& conversationId, const std::string& noteId) {
    const std::shared_ptr<NoteRepository> notes = weak.lock();
    if (!notes) {
        return false;
    }
    return std::ranges::any_of(
        notes->liveNotes(EntityID<ConversationKind>(conversationId)),
        [&](const LiveNote& live) { return live.noteId.rawValue == noteId && live.startedByUserId != me; });
}

bool onMainThreadNow() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void recordLiveUsage(UsageStatistics& usage, const LiveLinks::UsageEvent& event) {
    using Event = LiveLinks::UsageEvent;
    std::visit(
        [&usage](const auto& happened) {
            using Case = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Case, Event::Path>) {
                usage.increment(happened.relayed ? UsageCounter::liveLinkTurn : UsageCounter::liveLinkDirect,
                                1);
            } else if constexpr (std::is_same_v<Case, Event::ConnectedFor>) {
                usage.increment(UsageCounter::liveSeconds, happened.seconds);
            } else if constexpr (std::is_same_v<Case, Event::SessionStarted>) {
                usage.increment(UsageCounter::liveSessions, 1);
            } else if constexpr (std::is_same_v<Case, Event::PeerProved>) {
                usage.increment(UsageCounter::livePeers, 1);
            } else {
                usage.increment(UsageCounter::liveLinkFailed, 1);
            }
        },
        event.value);
}

std::shared_ptr<LiveStack> LiveStack::make(Inputs inputs) {
    // The last holder may be a job on the links' executor: the stack still goes on the main thread,
    // where its sockets live and from where the executor can be drained.
    return std::shared_ptr<LiveStack>(new LiveStack(inputs), [](LiveStack* stack) {
        if (onMainThreadNow() || !QCoreApplication::instance()) {
            delete stack;
        } else {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [stack] { delete stack; }, Qt::QueuedConnection);
        }
    });
}

LiveStack::LiveStack(Inputs& inputs) : runtime_(std::make_shared<SystemLiveRuntime>()), api_(inputs.api) {
    const MainThreadScope calls(mainThreadCalls_);
    std::shared_ptr<LiveSignaling> signaling;
    if (api_) {
        rooms_ = std::make_unique<LiveRoomSockets>(*api_);
        signaling = std::make_shared<LiveSignalingRepository>(*api_, *rooms_, calls);
    } else {
        signaling = std::make_shared<UnavailableSignaling>();
    }
    LiveLinks::CanSendVectorFills canSendVectorFills = [calls,
                                                        notes = inputs.notes](std::string conversationId) {
        return asksAcceptVectorFills(calls, notes, std::move(conversationId));
    };
    LiveLinks::SomebodyElseDraws somebodyElseDraws =
        [notes = inputs.notes, me = inputs.me.userId](const std::string& conversationId,
                                                      const std::string& noteId) {
            return drawnBySomebodyElse(notes, me, conversationId, noteId);
        };
    const std::vector<uint32_t> versions(LiveProtocol::supportedVersions.begin(),
                                         LiveProtocol::supportedVersions.end());
    links_ = std::make_shared<LiveLinks>(
        inputs.me, std::move(signaling), std::make_shared<IdentityPeerSigner>(inputs.key), inputs.invites,
        inputs.transports, inputs.timing, std::move(canSendVectorFills), std::move(somebodyElseDraws),
        versions, runtime_,
        [](std::string_view line) { qCInfo(liveLog, "%.*s", static_cast<int>(line.size()), line.data()); });
    // Nothing runs on the links yet: their hooks are set before anyone else holds them.
    links_->setStoreImage([calls, files = inputs.files](std::string imageId, std::vector<uint8_t> bytes) {
        return storeImage(calls, files, std::move(imageId), std::move(bytes));
    });
    links_->setUsageObserver([usage = inputs.usage](const LiveLinks::UsageEvent& event) {
        MainThreadExecutor::shared()->post([usage, event] {
            if (const auto statistics = usage.lock()) {
                recordLiveUsage(*statistics, event);
            }
        });
    });
    std::unique_ptr<NetworkPathSource> path =
        inputs.network ? std::move(inputs.network) : std::make_unique<NetworkPathMonitor>();
    watch_ = std::make_shared<LiveWatch>(*links_, runtime_->executor(),
                                         std::make_unique<NetworkChanges>(std::move(path)));
}

LiveStack::~LiveStack() {
    // The links' calls on the main thread end first, while all they use is whole; a call asked for
    // later is not made.
    mainThreadCalls_.end();
    watch_.reset();
    // The links go on their own executor, after the work already queued there. They hold the
    // runtime too: this side waits for them, so that the runtime goes here, draining the unwinding of
    // their cancelled jobs before the signalling and the sockets those use go.
    std::promise<void> released;
    runtime_->executor()->post([links = std::move(links_), &released]() mutable {
        links.reset();
        released.set_value();
    });
    released.get_future().wait();
    runtime_.reset();
}

void LiveStack::release(std::shared_ptr<LiveStack> stack) {
    const Lifetime lifetime = stack->lifetime();
    stack.reset();
    awaitEnd(lifetime);
}

void LiveStack::awaitEnd(const Lifetime& lifetime) {
    while (!lifetime.expired()) {
        // A view deleted later may be what still holds the stack; the turns of the event loop alone
        // leave such deletions for the loop that asked for them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!lifetime.expired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}

LinksAccess LiveStack::access(const std::shared_ptr<LiveStack>& stack) {
    return {.links = std::shared_ptr<LiveLinks>(stack, stack->links_.get()),
            .executor = stack->runtime_->executor(),
            .mainThread = MainThreadScope(stack->mainThreadCalls_)};
}

} // namespace orvi
