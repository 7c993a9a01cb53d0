#include "Orvi/Groups/NewGroupModel.h"

#include "Orvi/Groups/GroupName.h"
#include "Orvi/Groups/NameOrder.h"

#include <algorithm>
#include <map>

namespace orvi {

std::unique_ptr<NewGroupModel> NewGroupModel::make(std::shared_ptr<GroupMaking> work) {
    return std::unique_ptr<NewGroupModel>(new NewGroupModel(std::move(work)));
}

bool NewGroupModel::nameIsValid() const {
    return GroupName::usable(name_);
}

std::vector<Relationship> NewGroupModel::candidates() const {
    const QString query = QString::fromStdString(query_).trimmed();
    std::vector<Relationship> kept;
    for (const auto& contact : contacts_) {
        if (query.isEmpty() ||
            QString::fromStdString(contact.peerDisplayName).contains(query, Qt::CaseInsensitive)) {
            kept.push_back(contact);
        }
    }
    std::ranges::stable_sort(kept, [](const Relationship& a, const Relationship& b) {
        const bool aPartner = a.type == RelationshipType::partner;
        const bool bPartner = b.type == RelationshipType::partner;
        if (aPartner != bPartner) {
            return aPartner;
        }
        return nameOrderKey(a.peerDisplayName) < nameOrderKey(b.peerDisplayName);
    });
    return kept;
}

std::vector<Relationship> NewGroupModel::addedContacts() const {
    std::vector<Relationship> added;
    for (const auto& contact : contacts_) {
        if (selected_.contains(contact.peerUserId) && !notAdded_.contains(contact.peerUserId)) {
            added.push_back(contact);
        }
    }
    return added;
}

std::optional<std::filesystem::path> NewGroupModel::pictureFile() const {
    return picture_ ? work_->pictureFile(picture_->photoID) : std::nullopt;
}

void NewGroupModel::record(const NoteFailure& failure) {
    assign(error_, domainError(failure).value_or(DomainError::unknown()));
}

QCoro::Task<> NewGroupModel::advance() {
    if (stage_ == Stage::name) {
        if (!nameIsValid()) {
            co_return;
        }
        assign(error_, std::nullopt);
        assign(stage_, Stage::members);
        co_await loadContacts();
    } else if (stage_ == Stage::members) {
        assign(error_, std::nullopt);
        assign(stage_, Stage::picture);
    }
}

QCoro::Task<> NewGroupModel::loadContacts() {
    auto cached = co_await work_->cachedContacts();
    if (cached) {
        assign(contacts_, std::move(*cached));
        assign(contactsKnown_, true);
    }
    auto fresh = co_await work_->refreshContacts();
    if (fresh) {
        assign(contacts_, std::move(*fresh));
        assign(contactsKnown_, true);
    } else if (!contactsKnown_) {
        record(fresh.error());
    }
}

bool NewGroupModel::goBack() {
    switch (stage_) {
    case Stage::members:
        assign(stage_, Stage::name);
        assign(error_, std::nullopt);
        return true;
    case Stage::picture:
        if (!creating_) {
            assign(stage_, Stage::members);
            assign(error_, std::nullopt);
        }
        return true;
    case Stage::name:
    case Stage::done:
        break;
    }
    return false;
}

void NewGroupModel::toggle(const std::string& userId) {
    if (!selected_.erase(userId)) {
        selected_.insert(userId);
    }
    notifyChanged();
}

QCoro::Task<> NewGroupModel::importPicture(QByteArray bytes) {
    if (importingPicture_) {
        co_return;
    }
    assign(importingPicture_, true);
    assign(error_, std::nullopt);
    auto stored = co_await work_->storePicture(std::move(bytes));
    if (stored && discarded_) {
        work_->discardPicture(stored->photoID); // nobody is left to use it
    } else if (stored) {
        if (picture_) {
            work_->discardPicture(picture_->photoID);
        }
        assign(picture_, std::move(*stored));
    } else {
        record(stored.error());
    }
    assign(importingPicture_, false);
}

QCoro::Task<> NewGroupModel::create() {
    if (creating_ || importingPicture_ || conversationId_ || !nameIsValid()) {
        co_return;
    }
    assign(creating_, true);
    assign(error_, std::nullopt);
    auto name = GroupName::trimmed(name_);
    auto created = co_await work_->createGroup(std::move(name));
    if (!created) {
        record(created.error());
        assign(creating_, false);
        co_return;
    }
    std::map<std::string, std::string> names;
    for (const auto& contact : contacts_) {
        names.try_emplace(contact.peerUserId, contact.peerDisplayName);
    }
    const auto nameOf = [&](const std::string& id) {
        const auto found = names.find(id);
        return found == names.end() ? std::string() : found->second;
    };
    std::vector<std::string> order(selected_.begin(), selected_.end());
    std::ranges::stable_sort(
        order, [&](const std::string& a, const std::string& b) { return nameOf(a) < nameOf(b); });
    std::vector<std::string> failed;
    std::set<std::string> left;
    for (const auto& id : order) {
        EntityID<UserKind> u(id);
        auto c = *created;
        auto added = co_await work_->addMember(std::move(u), std::move(c));
        if (!added) {
            failed.push_back(nameOf(id));
            left.insert(id);
        }
    }
    bool pictureFailed = false;
    if (picture_) {
        auto photo = *picture_;
        auto c = *created;
        auto uploaded = co_await work_->uploadPicture(std::move(photo), std::move(c));
        pictureFailed = !uploaded;
    }
    co_await work_->refreshConversationList();
    assign(conversationId_, std::move(*created));
    assign(failedToAdd_, std::move(failed));
    assign(notAdded_, std::move(left));
    assign(pictureFailed_, pictureFailed);
    assign(stage_, Stage::done);
    assign(creating_, false);
}

QCoro::Task<> NewGroupModel::createLink() {
    if (!conversationId_ || creatingLink_) {
        co_return;
    }
    assign(creatingLink_, true);
    assign(linkFailed_, false);
    auto c = *conversationId_;
    auto made = co_await work_->createLink(std::move(c));
    if (made) {
        assign(link_, std::move(*made));
    } else {
        assign(linkFailed_, true);
    }
    assign(creatingLink_, false);
}

void NewGroupModel::discardUnusedPicture() {
    discarded_ = true;
    if (picture_) {
        work_->discardPicture(picture_->photoID);
    }
    assign(picture_, std::nullopt);
}

} // namespace orvi
