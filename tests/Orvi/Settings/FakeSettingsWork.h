#pragma once

#include "Orvi/Settings/ActiveLinksWorking.h"
#include "Orvi/Settings/ProfileManaging.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

inline Profile someProfile(std::string name = "Ada", std::optional<std::string> avatar = std::nullopt) {
    return {"00000000-0000-4000-8000-000000000001", std::move(name), "device-1", false, std::move(avatar), 0};
}

// The profile work with the answers the test sets; every call is logged and can be gated.
class FakeProfileWork : public ProfileManaging, public Gates {
  public:
    std::optional<Profile> cached;
    NoteResult<Profile> fetched = someProfile();
    NoteResult<std::vector<DeviceSummary>> devices = std::vector<DeviceSummary>{};
    // A second device read, after the device was named.
    std::optional<std::vector<DeviceSummary>> devicesAfterNaming;
    NoteResult<void> named = {};
    NoteResult<Profile> renamed = someProfile("Renamed");
    NoteResult<AvatarFraming> staged = AvatarFraming{CanvasPhoto{"staged", 10, 10, false}, std::nullopt};
    NoteResult<Profile> uploaded = someProfile("Ada", "media-2");
    NoteResult<Profile> removed = someProfile();
    // The local file of each media id; missing ids have none.
    std::map<std::string, std::filesystem::path> files;
    std::vector<std::string> names;
    std::vector<std::string> renames;
    std::vector<std::string> discarded;
    std::vector<std::pair<std::string, bool>> fileLookups;

    QCoro::Task<std::optional<Profile>> cachedProfile() override {
        co_await pass("cached");
        co_return std::optional<Profile>(cached);
    }
    QCoro::Task<NoteResult<Profile>> fetchProfile() override {
        co_await pass("profile");
        co_return NoteResult<Profile>(fetched);
    }
    QCoro::Task<NoteResult<std::vector<DeviceSummary>>> fetchDevices() override {
        co_await pass("devices");
        if (!names.empty() && devicesAfterNaming) {
            co_return NoteResult<std::vector<DeviceSummary>>(*devicesAfterNaming);
        }
        co_return NoteResult<std::vector<DeviceSummary>>(devices);
    }
    QCoro::Task<NoteResult<void>> nameDevice(std::string name) override {
        names.push_back(name);
        co_await pass("name");
        co_return NoteResult<void>(named);
    }
    std::string deviceModel() const override { return "Linux Box"; }
    QCoro::Task<NoteResult<Profile>> rename(std::string name) override {
        renames.push_back(name);
        co_await pass("rename");
        co_return NoteResult<Profile>(renamed);
    }
    QCoro::Task<NoteResult<AvatarFraming>> stagePhoto(QByteArray) override {
        co_await pass("stage");
        co_return NoteResult<AvatarFraming>(staged);
    }
    void discardPhoto(const CanvasPhoto& photo) override { discarded.push_back(photo.photoID); }
    QCoro::Task<NoteResult<Profile>> uploadAvatar(AvatarFraming, PhotoCrop) override {
        co_await pass("upload");
        co_return NoteResult<Profile>(uploaded);
    }
    QCoro::Task<NoteResult<Profile>> removeAvatar() override {
        co_await pass("remove");
        co_return NoteResult<Profile>(removed);
    }
    QCoro::Task<std::optional<std::filesystem::path>> avatarFile(std::string mediaId, bool download) override {
        fileLookups.emplace_back(mediaId, download);
        co_await pass("file");
        const auto found = files.find(mediaId);
        if (found == files.end()) {
            co_return std::nullopt;
        }
        co_return std::optional<std::filesystem::path>(found->second);
    }
};

inline InvitationSummary someLink(std::string id, RelationshipType type = RelationshipType::friend_,
                                  bool active = true, std::optional<std::string> url = "https://orvi.test/invite/t") {
    return {std::move(id), type, 4'102'444'800'000, std::nullopt, 0, active, std::move(url)};
}

// The links work with the answers the test sets; each fetch can be given its own answer and gate.
class FakeLinksWork : public ActiveLinksWorking, public Gates {
  public:
    std::optional<std::vector<InvitationSummary>> cached;
    // The answers of the fetches in turn; the last one repeats.
    std::vector<NoteResult<std::vector<InvitationSummary>>> answers{std::vector<InvitationSummary>{}};
    NoteResult<void> revoked = {};
    int fetches = 0;

    QCoro::Task<std::optional<std::vector<InvitationSummary>>> cachedLinks() override {
        co_await pass("cached");
        co_return std::optional<std::vector<InvitationSummary>>(cached);
    }
    QCoro::Task<NoteResult<std::vector<InvitationSummary>>> fetchLinks() override {
        const auto answer = answers[std::min<std::size_t>(fetches, answers.size() - 1)];
        ++fetches;
        co_await pass("fetch" + std::to_string(fetches));
        co_return NoteResult<std::vector<InvitationSummary>>(answer);
    }
    QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId) override {
        co_await pass("revoke " + invitationId);
        co_return NoteResult<void>(revoked);
    }
};

} // namespace orvi::testing
