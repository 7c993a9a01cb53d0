#pragma once

#include "Orvi/Accounts/Enrollment.h"
#include "Orvi/Accounts/SessionSource.h"
#include "Orvi/Accounts/SignOutSession.h"
#include "Orvi/Store/FileStore.h"

#include <QPointer>

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// Whether this installation is signed in and enrolled: a small snapshot kept in memory and in
// "account/session.json", the session state derived from it for every watcher, and the session
// generation, which moves whenever the signed-in identity changes or is thrown away so that work
// begun for one session can tell it has gone stale. Reads and changes from any thread.
class SessionStore : public SessionSource, public SignOutSession {
  public:
    struct Snapshot {
        std::optional<std::string> installationID;
        std::optional<Enrollment> enrollment;
        bool needsReauthentication = false;

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // What a change given to `mutate` may do: edit its copy of the snapshot, and the generation
    // with it. It runs under the store's lock, so it must not call the store.
    class Change {
      public:
        const Snapshot& snapshot() const { return snapshot_; }
        uint64_t generation() const { return generation_; }
        void setInstallationID(std::string id);
        // Also makes the device the installation and clears the re-authentication mark; a new
        // identity moves the generation on.
        void enroll(Enrollment enrollment);
        // Only while `generation` is current and an enrollment is held.
        void requireReauthentication(uint64_t generation);
        // The empty snapshot, in a new generation.
        void clear();

      private:
        friend class SessionStore;
        Change(Snapshot snapshot, uint64_t& generation) : snapshot_(std::move(snapshot)), generation_(generation) {}
        Snapshot snapshot_;
        uint64_t& generation_;
    };

    // Loads the snapshot; a missing, unreadable or undecodable file gives the empty one.
    explicit SessionStore(FileStore files);

    void stateUpdates(QObject* context, std::function<void(const SessionState&)> receive,
                      std::function<void()> ended) override;

    // Runs `change` on a copy of the snapshot, writes the result and tells the watchers when the
    // state changed. A failed write leaves the snapshot, the file and the generation as they were.
    std::expected<void, StorageError> mutate(const std::function<void(Change&)>& change);
    uint64_t generation() const;
    Snapshot snapshot() const;
    bool hasEnrollment() const override;
    void advanceGeneration() override;
    std::expected<void, StorageError> forget() override;

    // Signed out unless an enrollment with a canonical user identifier is held and no
    // re-authentication is asked for.
    static SessionState stateOf(const Snapshot& snapshot);
    static std::string encode(const Snapshot& snapshot);
    static std::optional<Snapshot> decode(std::string_view bytes);

    static constexpr std::string_view fileName = "session.json";

  private:
    struct Watcher {
        QPointer<QObject> context;
        std::function<void(const SessionState&)> receive;
    };
    void broadcast(const SessionState& state);

    FileStore files_;
    mutable std::mutex lock_;
    Snapshot snapshot_;
    uint64_t generation_ = 0;
    std::vector<Watcher> watchers_;
};

} // namespace orvi
