#pragma once

#include "Orvi/Groups/GroupMaking.h"
#include "tests/Orvi/Groups/HeldCalls.h"

#include <set>

namespace orvi::testing {

inline const std::string newGroupId = "6c1d0b3f-2a4e-4f9b-8d82-3e7a1f5c9b21";

// The wizard's services with answers the test sets; each call is logged and the next call of a name
// can be held until the test lets it go. Stored pictures are ids only, kept in `files`.
class FakeGroupMaker : public GroupMaking, public HeldCalls {
  public:
    std::optional<std::vector<Relationship>> cached;
    NoteResult<std::vector<Relationship>> fresh = std::vector<Relationship>{};
    std::optional<NoteFailure> storeFails;
    std::optional<NoteFailure> createFails;
    std::set<std::string> addFails;
    std::optional<NoteFailure> uploadFails;
    std::optional<NoteFailure> linkFails;
    std::set<std::string> files;
    int stored = 0;

    QCoro::Task<std::optional<std::vector<Relationship>>> cachedContacts() override {
        co_await pass("cachedContacts");
        co_return std::optional<std::vector<Relationship>>(cached);
    }
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshContacts() override {
        co_await pass("refreshContacts");
        co_return NoteResult<std::vector<Relationship>>(fresh);
    }
    std::optional<std::filesystem::path> pictureFile(const std::string& photoID) const override {
        if (!files.contains(photoID)) {
            return std::nullopt;
        }
        return std::filesystem::path("/photos") / (photoID + ".jpg");
    }
    QCoro::Task<NoteResult<CanvasPhoto>> storePicture(QByteArray) override {
        co_await pass("storePicture");
        if (storeFails) {
            co_return std::unexpected(*storeFails);
        }
        const std::string id = "photo-" + std::to_string(++stored);
        files.insert(id);
        co_return CanvasPhoto{id, 100, 100, false};
    }
    void discardPicture(const std::string& photoID) override {
        asked.push_back("discard:" + photoID);
        files.erase(photoID);
    }
    QCoro::Task<NoteResult<EntityID<ConversationKind>>> createGroup(std::string name) override {
        asked.push_back("name:" + name);
        co_await pass("createGroup");
        if (createFails) {
            co_return std::unexpected(*createFails);
        }
        co_return EntityID<ConversationKind>(newGroupId);
    }
    QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> u, EntityID<ConversationKind>) override {
        asked.push_back("addMember:" + u.rawValue);
        co_await pass("addMember");
        if (addFails.contains(u)) {
            co_return std::unexpected(NoteFailure(DomainError::malformed()));
        }
        co_return NoteResult<void>();
    }
    QCoro::Task<NoteResult<void>> uploadPicture(CanvasPhoto photo, EntityID<ConversationKind>) override {
        asked.push_back("upload:" + photo.photoID);
        co_await pass("uploadPicture");
        if (uploadFails) {
            co_return std::unexpected(*uploadFails);
        }
        co_return NoteResult<void>();
    }
    QCoro::Task<> refreshConversationList() override { co_await pass("refreshConversationList"); }
    QCoro::Task<NoteResult<GroupLink>> createLink(EntityID<ConversationKind>) override {
        co_await pass("createLink");
        if (linkFails) {
            co_return std::unexpected(*linkFails);
        }
        co_return GroupLink{"https://orvi.test/g/made", 4'102'444'800'000};
    }
};

} // namespace orvi::testing
