#pragma once

#include "Orvi/Services/ContactsWorking.h"

#include <QCoroTask>
#include <QCoroTimer>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A contacts service that answers as the test sets it and writes down the calls it gets; the
// actions wait until released, so a test can start a second one while the first runs.
struct ScriptedContacts : ContactsWorking {
    std::optional<std::vector<Relationship>> cached;
    NoteResult<std::vector<Relationship>> server = std::vector<Relationship>{};
    NoteResult<PendingLists> friends = PendingLists{};
    NoteResult<PendingLists> partners = PendingLists{};
    std::map<std::string, std::string> chats;
    NoteResult<void> actionResult;
    NoteResult<std::optional<MadeConnection>> partnered = std::optional<MadeConnection>{};
    bool hold = false;
    mutable std::vector<std::string> calls;
    mutable int refreshes = 0;

    QCoro::Task<void> held() const {
        while (hold) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
    }
    QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() const override {
        calls.push_back("cached");
        co_return cached;
    }
    QCoro::Task<std::map<std::string, std::string>> directConversations() const override { co_return chats; }
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() const override {
        ++refreshes;
        co_return server;
    }
    QCoro::Task<NoteResult<PendingLists>> friendRequests() const override { co_return friends; }
    QCoro::Task<NoteResult<PendingLists>> partnerRequests() const override { co_return partners; }
    QCoro::Task<NoteResult<MadeConnection>> acceptFriendRequest(PendingRequest request) const override {
        calls.push_back("acceptFriend " + request.requestId);
        co_await held();
        if (!actionResult) {
            co_return std::unexpected(actionResult.error());
        }
        co_return MadeConnection{EntityID<UserKind>(request.otherUserId), request.otherDisplayName};
    }
    QCoro::Task<NoteResult<void>> simple(std::string call) const {
        calls.push_back(std::move(call));
        co_await held();
        co_return actionResult;
    }
    QCoro::Task<NoteResult<void>> declineFriendRequest(std::string id) const override {
        return simple("decline " + id);
    }
    QCoro::Task<NoteResult<void>> cancelFriendRequest(std::string id) const override {
        return simple("cancel " + id);
    }
    QCoro::Task<NoteResult<std::optional<MadeConnection>>>
    acceptPartnerRequest(PendingRequest request) const override {
        calls.push_back("acceptPartner " + request.requestId);
        co_await held();
        co_return partnered;
    }
    QCoro::Task<NoteResult<void>> declinePartnerRequest(std::string id) const override {
        return simple("declineP " + id);
    }
    QCoro::Task<NoteResult<void>> cancelPartnerRequest(std::string id) const override {
        return simple("cancelP " + id);
    }
    QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> peer) const override {
        return simple("propose " + peer.rawValue);
    }
    QCoro::Task<NoteResult<void>> removeRelationship(std::string id) const override {
        return simple("remove " + id);
    }
};

} // namespace orvi
