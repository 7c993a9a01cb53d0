#include "Orvi/Accounts/SessionStore.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Json/Json.h"

namespace orvi {

void SessionStore::Change::setInstallationID(std::string id) {
    snapshot_.installationID = std::move(id);
}

void SessionStore::Change::enroll(Enrollment enrollment) {
    const auto& held = snapshot_.enrollment;
    if (!held || held->providerUID != enrollment.providerUID || held->userID != enrollment.userID) {
        ++generation_;
    }
    snapshot_.installationID = enrollment.deviceID;
    snapshot_.enrollment = std::move(enrollment);
    snapshot_.needsReauthentication = false;
}

void SessionStore::Change::requireReauthentication(uint64_t generation) {
    if (generation == generation_ && snapshot_.enrollment) {
        snapshot_.needsReauthentication = true;
    }
}

void SessionStore::Change::clear() {
    ++generation_;
    snapshot_ = Snapshot{};
}

SessionStore::SessionStore(FileStore files) : files_(std::move(files)) {
    if (auto bytes = files_.read(fileName, FileStore::Area::account)) {
        snapshot_ = decode(*bytes).value_or(Snapshot{});
    }
}

void SessionStore::stateUpdates(QObject* context, std::function<void(const SessionState&)> receive,
                                std::function<void()>) {
    std::lock_guard guard(lock_);
    Watcher watcher{context, std::move(receive)};
    // Registered and given the current state under the lock every broadcast takes, so a watcher
    // hears each later change exactly once.
    QMetaObject::invokeMethod(
        context, [receive = watcher.receive, state = stateOf(snapshot_)] { receive(state); }, Qt::QueuedConnection);
    watchers_.push_back(std::move(watcher));
}

void SessionStore::broadcast(const SessionState& state) {
    std::erase_if(watchers_, [](const Watcher& watcher) { return watcher.context.isNull(); });
    for (const Watcher& watcher : watchers_) {
        // Queued: no watcher's code runs inside the lock.
        QMetaObject::invokeMethod(
            watcher.context, [receive = watcher.receive, state] { receive(state); }, Qt::QueuedConnection);
    }
}

std::expected<void, StorageError> SessionStore::mutate(const std::function<void(Change&)>& change) {
    std::lock_guard guard(lock_);
    const uint64_t before = generation_;
    Change working(snapshot_, generation_);
    change(working);
    if (working.snapshot_ == snapshot_) {
        return {};
    }
    if (auto written = files_.write(encode(working.snapshot_), fileName, FileStore::Area::account); !written) {
        generation_ = before;
        return std::unexpected(written.error());
    }
    const SessionState old = stateOf(snapshot_);
    snapshot_ = std::move(working.snapshot_);
    if (const SessionState now = stateOf(snapshot_); now != old) {
        broadcast(now);
    }
    return {};
}

uint64_t SessionStore::generation() const {
    std::lock_guard guard(lock_);
    return generation_;
}

SessionStore::Snapshot SessionStore::snapshot() const {
    std::lock_guard guard(lock_);
    return snapshot_;
}

bool SessionStore::hasEnrollment() const {
    std::lock_guard guard(lock_);
    return snapshot_.enrollment.has_value();
}

void SessionStore::advanceGeneration() {
    std::lock_guard guard(lock_);
    ++generation_;
}

std::expected<void, StorageError> SessionStore::forget() {
    return mutate([](Change& change) { change.clear(); });
}

SessionState SessionStore::stateOf(const Snapshot& snapshot) {
    if (snapshot.needsReauthentication || !snapshot.enrollment) {
        return SessionState::SignedOut{};
    }
    const auto canonical = canonicalUUIDString(snapshot.enrollment->userID);
    if (!canonical || *canonical != snapshot.enrollment->userID) {
        return SessionState::SignedOut{};
    }
    return SessionState::Enrolled{EntityID<AccountKind>(*canonical)};
}

std::string SessionStore::encode(const Snapshot& snapshot) {
    json::Value object = json::Value::object();
    json::putOptional(object, "installationID", snapshot.installationID);
    if (const auto& enrollment = snapshot.enrollment) {
        object["enrollment"] = {{"providerUID", enrollment->providerUID},
                                {"userID", enrollment->userID},
                                {"deviceID", enrollment->deviceID}};
    }
    object["needsReauthentication"] = snapshot.needsReauthentication;
    // Strings and a Boolean only, so writing cannot fail.
    return json::dump(object).value_or("{}");
}

std::optional<SessionStore::Snapshot> SessionStore::decode(std::string_view bytes) {
    const auto document = json::parse(bytes);
    if (!document) {
        return std::nullopt;
    }
    const json::Reader reader(*document);
    if (!reader.requireObject()) {
        return std::nullopt;
    }
    Snapshot snapshot;
    snapshot.installationID = reader["installationID"].optional<std::string>();
    if (const json::Reader enrollment = reader["enrollment"]; enrollment.present()) {
        snapshot.enrollment = Enrollment{enrollment["providerUID"].get<std::string>(),
                                         enrollment["userID"].get<std::string>(),
                                         enrollment["deviceID"].get<std::string>()};
    }
    snapshot.needsReauthentication = reader["needsReauthentication"].get<bool>();
    return reader.finish(snapshot) ? std::optional(snapshot) : std::nullopt;
}

} // namespace orvi
