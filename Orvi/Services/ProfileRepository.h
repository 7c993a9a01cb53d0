#pragma once

#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Profile.h"
#include "Orvi/Services/ReadContext.h"

#include <QCoroTask>

#include <functional>
#include <string>
#include <vector>

namespace orvi {

// The signed-in user's own profile, other people's public profiles and the user's devices. The
// profiles are written through to the local store; the own profile is answered from it while the
// backend cannot be reached. Copies are interchangeable.
class ProfileRepository {
  public:
    explicit ProfileRepository(ReadContext context) : context_(std::move(context)) {}

    QCoro::Task<NoteResult<Profile>> refresh() const;
    // The change as the server made it, merged with this device's part of the own profile.
    QCoro::Task<NoteResult<Profile>> updateProfile(api::UpdateProfileRequestDTO change) const;
    QCoro::Task<NoteResult<PeerProfile>> peerProfile(EntityID<UserKind> userId) const;
    // The devices in use, in the server's order.
    QCoro::Task<NoteResult<std::vector<DeviceSummary>>> devices() const;
    QCoro::Task<NoteResult<void>> renameDevice(std::string name) const;
    // Tells the server the newest revision format this device reads.
    QCoro::Task<NoteResult<void>> reportRevisionFormat() const;

    const ReadContext& context() const { return context_; }

  private:
    // Writes the own profile through to the store.
    std::function<StoreTask<void>(const Profile&, int64_t)> storeProfile() const;

    ReadContext context_;
};

} // namespace orvi
