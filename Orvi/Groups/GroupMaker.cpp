#include "Orvi/Groups/GroupMaker.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Media/MediaRepository.h"

#include <QThreadPool>

#include <span>

namespace orvi {

QCoro::Task<std::optional<std::vector<Relationship>>> GroupMaker::cachedContacts() {
    co_return co_await contacts_->cachedRelationships();
}

QCoro::Task<NoteResult<std::vector<Relationship>>> GroupMaker::refreshContacts() {
    co_return co_await contacts_->refreshRelationships();
}

std::optional<std::filesystem::path> GroupMaker::pictureFile(const std::string& photoID) const {
    const auto name = photos_.existingFileName(photoID);
    if (!name) {
        return std::nullopt;
    }
    auto file = photos_.files().url(*name, FileStore::Area::photos);
    return file ? std::optional(std::move(*file)) : std::nullopt;
}

QCoro::Task<NoteResult<CanvasPhoto>> GroupMaker::storePicture(QByteArray bytes) {
    auto storing = [photos = photos_, bytes = std::move(bytes)]() -> NoteResult<CanvasPhoto> {
        const auto data = std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size()));
        auto stored = photos.store(data);
        if (!stored) {
            return noteFailed(stored.error());
        }
        return std::move(*stored);
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(storing));
}

void GroupMaker::discardPicture(const std::string& photoID) {
    (void)photos_.remove(photoID);
}

QCoro::Task<NoteResult<EntityID<ConversationKind>>> GroupMaker::createGroup(std::string name) {
    auto created = co_await contacts_->createGroup(std::move(name));
    if (!created) {
        co_return std::unexpected(created.error());
    }
    co_return EntityID<ConversationKind>(std::move(*created));
}

QCoro::Task<NoteResult<void>> GroupMaker::addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) {
    co_return co_await contacts_->addMember(std::move(u), std::move(c));
}

QCoro::Task<NoteResult<void>> GroupMaker::uploadPicture(CanvasPhoto photo, EntityID<ConversationKind> c) {
    const auto name = photos_.existingFileName(photo.photoID);
    if (!name) {
        co_return noteFailed(DomainError::storage());
    }
    auto bytes = photos_.files().read(*name, FileStore::Area::photos);
    if (!bytes) {
        co_return noteFailed(DomainError::storage());
    }
    auto staging = staging_;
    auto mediaId =
        co_await media_.upload(std::move(*bytes), photo.widthPx, photo.heightPx, std::move(staging), false);
    if (!mediaId) {
        co_return std::unexpected(mediaId.error());
    }
    co_return co_await contacts_->setGroupPicture(std::move(*mediaId), std::move(c));
}

QCoro::Task<> GroupMaker::refreshConversationList() {
    co_await contacts_->refreshConversationList();
}

QCoro::Task<NoteResult<GroupLink>> GroupMaker::createLink(EntityID<ConversationKind> c) {
    co_return co_await contacts_->createGroupLink(std::move(c));
}

} // namespace orvi
