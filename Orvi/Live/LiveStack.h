#pragma once

#include "Orvi/Live/LinksAccess.h"
#include "Orvi/Live/LiveWatch.h"
#include "OrviLive/LiveLinks.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <memory>
#include <string_view>

namespace orvi {

class APIClient;
class FileStore;
class IdentityKeySource;
class LiveRoomSockets;
class NetworkPathSource;
class NoteRepository;
class SystemLiveRuntime;
class UsageStatistics;

// The app's one live-links engine with all it runs over: the runtime and its executor, the
// signalling (the backend's, or the unavailable one without a backend), the device key as signer,
// the transports, and the watch that tells the links of phases and network changes. Shared: whoever
// holds the links holds the whole stack, and it is dropped on the main thread, whichever thread lets
// go last. Made and used on the main thread.
class LiveStack {
  public:
    struct Inputs {
        LiveLinks::Me me;
        // The backend; without it the signalling is unavailable.
        std::shared_ptr<APIClient> api;
        std::shared_ptr<IdentityKeySource> key;
        std::shared_ptr<LiveInviteSignaling> invites;
        std::shared_ptr<PeerTransportFactory> transports;
        // Where the links learn of vector fills and other people's live notes; may be absent.
        std::weak_ptr<NoteRepository> notes;
        // Where peers' pictures are stored; the file area outlives the stack.
        const FileStore* files = nullptr;
        std::weak_ptr<UsageStatistics> usage;
        // The system's path monitor when none is given.
        std::unique_ptr<NetworkPathSource> network;
        LiveTiming timing = LiveTiming::standard();
    };

    static std::shared_ptr<LiveStack> make(Inputs inputs);
    ~LiveStack();
    LiveStack(const LiveStack&) = delete;
    LiveStack& operator=(const LiveStack&) = delete;

    // The links with their executor, keeping this stack alive.
    static LinksAccess access(const std::shared_ptr<LiveStack>& stack);
    const std::shared_ptr<LiveWatch>& watch() const { return watch_; }

    // What expires once a stack is gone.
    using Lifetime = std::weak_ptr<const void>;
    Lifetime lifetime() const { return alive_; }
    // Lets go of `stack` and returns once it is gone, its links' pipelines and their threads with it,
    // as its owner must before the process ends. A job on its executor may hold it a moment longer and
    // let go there, which hands the stack to the main thread's queue: this thread's events run
    // meanwhile. On the main thread.
    static void release(std::shared_ptr<LiveStack> stack);
    // Returns once the stack `lifetime` was taken of is gone, as `release` does.
    static void awaitEnd(const Lifetime& lifetime);

  private:
    explicit LiveStack(Inputs& inputs);

    // First, so that it goes last.
    const std::shared_ptr<const void> alive_ = std::make_shared<bool>();
    std::shared_ptr<SystemLiveRuntime> runtime_;
    std::shared_ptr<APIClient> api_;
    std::unique_ptr<LiveRoomSockets> rooms_;
    std::shared_ptr<LiveLinks> links_;
    std::shared_ptr<LiveWatch> watch_;
    // The calls the links make on the main thread.
    TaskScope mainThreadCalls_;
};

// One usage event of the links as the counter change it makes.
void recordLiveUsage(UsageStatistics& usage, const LiveLinks::UsageEvent& event);

} // namespace orvi
