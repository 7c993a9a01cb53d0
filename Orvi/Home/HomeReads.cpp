#include "Orvi/Home/HomeReads.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "OrviCore/Home/HomePacking.h"

#include <algorithm>

#include <sys/stat.h>

namespace orvi {

namespace {

// What a call answers once the reads have stopped: the caller ends quietly.
std::unexpected<NoteFailure> stopped() {
    return std::unexpected(NoteFailure(CancellationError{}));
}

template <class T> BoundedStream<T> endedStream() {
    auto [stream, sink] = BoundedStream<T>::make(1);
    sink.finish();
    return std::move(stream);
}

} // namespace

HomeReads::HomeReads(ConversationRepository& conversations, SocialRepository social, NoteRepository& notes,
                     Outbox& outbox, Preferences preferences, std::optional<ProfileRepository> profiles,
                     GroupRepository groups)
    : conversations_(conversations), social_(std::move(social)), notes_(notes), outbox_(outbox),
      preferences_(std::move(preferences)), profiles_(std::move(profiles)), groups_(std::move(groups)) {}

QCoro::Task<std::vector<Conversation>> HomeReads::cachedConversations() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    co_return co_await conversations_.cachedConversations();
}

void HomeReads::end() {
    tasks_.end();
}

BoundedStream<std::vector<Conversation>> HomeReads::watchConversations() {
    if (tasks_.token().isCancelled()) {
        return endedStream<std::vector<Conversation>>();
    }
    return conversations_.watchConversations();
}

QCoro::Task<NoteResult<std::vector<Conversation>>> HomeReads::refreshConversations() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    co_return co_await conversations_.refresh();
}

HomeReading::LiveNotes HomeReads::liveNotes() {
    if (tasks_.token().isCancelled()) {
        return {};
    }
    return conversations_.liveNotes();
}

QCoro::Task<NoteResult<std::vector<Note>>> HomeReads::cachedNotes(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    co_return co_await notes_.cachedNotes(std::move(conversationId));
}

std::optional<std::string> partnerOf(const std::vector<Relationship>& relationships) {
    const auto partner = std::ranges::find(relationships, RelationshipType::partner, &Relationship::type);
    if (partner == relationships.end()) {
        return std::nullopt;
    }
    return partner->peerUserId;
}

QCoro::Task<std::optional<std::string>> HomeReads::cachedPartnerId() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    auto cached = co_await social_.context().storage.cachedRelationships();
    if (!cached) {
        co_return std::nullopt;
    }
    co_return partnerOf(*cached);
}

QCoro::Task<std::optional<std::string>> HomeReads::refreshPartnerId() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    auto fresh = co_await social_.refreshRelationships();
    if (!fresh) {
        co_return std::nullopt;
    }
    co_return partnerOf(*fresh);
}

QCoro::Task<NoteResult<bool>> HomeReads::incomingWaiting(Endpoint endpoint) {
    auto answer = co_await backendRequest<api::PendingRequestListDTO>(social_.context().api,
                                                                      std::move(endpoint), tasks_.token());
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    const auto incoming = pendingRequests(answer->incoming);
    co_return std::ranges::any_of(incoming, [](const PendingRequest& each) {
        return each.direction == PendingRequest::Direction::incoming &&
               each.status == PendingRequest::Status::pending;
    });
}

QCoro::Task<NoteResult<RequestAttention>> HomeReads::requestAttention() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    Endpoint partners = Endpoint::partnerRequests();
    auto partner = co_await incomingWaiting(std::move(partners));
    if (!partner) {
        co_return std::unexpected(partner.error());
    }
    Endpoint friends = Endpoint::friendRequests();
    auto friendWaiting = co_await incomingWaiting(std::move(friends));
    if (!friendWaiting) {
        co_return std::unexpected(friendWaiting.error());
    }
    co_return RequestAttention{*partner, *friendWaiting};
}

QCoro::Task<std::optional<std::string>> HomeReads::selfUserId() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    if (!profiles_) {
        co_return std::nullopt;
    }
    auto own = co_await profiles_->context().storage.cachedProfile();
    if (!own || !*own) {
        co_return std::nullopt;
    }
    co_return (*own)->userId;
}

QCoro::Task<std::map<std::string, CommentSummary>> HomeReads::commentSummaries() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    if (!notes_.comments()) {
        co_return std::map<std::string, CommentSummary>();
    }
    auto summaries = co_await notes_.context().storage.commentSummaries();
    co_return std::move(summaries).value_or(std::map<std::string, CommentSummary>());
}

QCoro::Task<std::map<std::string, int64_t>> HomeReads::commentReadTimes() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    if (!notes_.comments()) {
        co_return std::map<std::string, int64_t>();
    }
    auto readTimes = co_await notes_.context().storage.commentReadTimes();
    co_return std::move(readTimes).value_or(std::map<std::string, int64_t>());
}

BoundedStream<Change> HomeReads::commentChanges() {
    auto* comments = tasks_.token().isCancelled() ? nullptr : notes_.comments();
    return comments ? comments->changes() : endedStream<Change>();
}

BoundedStream<Change> HomeReads::outboxChanges() {
    return tasks_.token().isCancelled() ? endedStream<Change>() : outbox_.changes();
}

QCoro::Task<bool> HomeReads::readWaitingNotes() {
    const uint64_t changeCount = outbox_.changeCount();
    if (!waiting_ || waiting_->changeCount != changeCount) {
        // Only the ids: the entries' payloads are the drawings themselves.
        auto notes = co_await outbox_.storage().waitingNoteIds();
        if (!notes) {
            // A failed read is not kept: the next question reads again.
            co_return false;
        }
        // The pictures found stay for the notes that still wait: each is checked again anyway.
        std::map<std::string, VerifiedPicture> pictures;
        if (waiting_) {
            for (auto& [id, picture] : waiting_->pictures) {
                if (notes->contains(id)) {
                    pictures.emplace(id, std::move(picture));
                }
            }
        }
        // A change while the ids were read leaves them to be read again next time.
        waiting_ = WaitingNotes{changeCount, std::move(*notes), std::move(pictures)};
    }
    co_return true;
}

std::optional<HomeReads::VerifiedPicture> HomeReads::standing(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return VerifiedPicture{file, static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size),
                           static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

QCoro::Task<std::map<std::string, std::filesystem::path>>
HomeReads::pendingPictures(std::vector<std::string> noteIds) {
    const auto held = tasks_.hold();
    std::map<std::string, std::filesystem::path> found;
    if (!held || !co_await readWaitingNotes()) {
        co_return found;
    }
    for (const auto& noteId : noteIds) {
        if (waiting_->notes.contains(noteId)) {
            if (auto picture = waitingPicture(noteId)) {
                found.emplace(noteId, std::move(*picture));
            }
        }
    }
    co_return found;
}

std::optional<std::filesystem::path> HomeReads::waitingPicture(const std::string& noteId) {
    // A picture verified before is taken again while it is the same file, as the media cache itself
    // takes a file it has hashed: every write of a cached file puts a new file in its place.
    auto& pictures = waiting_->pictures;
    if (const auto known = pictures.find(noteId); known != pictures.end()) {
        if (const auto now = standing(known->second.file); now && now->sameFile(known->second)) {
            return known->second.file;
        }
        pictures.erase(known);
    }
    auto verified = notes_.cache().verifiedFile(notePreviewName(EntityID<NoteKind>(noteId)));
    if (verified) {
        if (auto identity = standing(*verified)) {
            pictures.emplace(noteId, std::move(*identity));
        }
    }
    return verified;
}

QCoro::Task<std::optional<std::filesystem::path>> HomeReads::previewPicture(LatestNote latest) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return {};
    }
    const auto name =
        revisionPartName(latest.revisionId, NoteRepository::word(NoteRepository::Part::composite));
    if (auto cached = notes_.cache().verifiedFile(name)) {
        co_return cached;
    }
    auto fetched = co_await notes_.partFile(std::move(latest.noteId), std::move(latest.revisionId),
                                            NoteRepository::Part::composite);
    if (!fetched) {
        co_return std::nullopt;
    }
    co_return std::move(*fetched);
}

HomeLayoutChoices HomeReads::layoutChoices() {
    HomeLayoutChoices choices;
    if (const auto stored = preferences_.data(layoutKey)) {
        if (auto parsed = json::parse(*stored)) {
            choices = HomeLayoutChoices::fromJson(*parsed).value_or(HomeLayoutChoices());
        }
    }
    if (preferences_.integer(gridKey, 0) == gridVersion) {
        return choices;
    }
    auto regridded = regridHome(choices);
    saveLayout(regridded);
    return regridded;
}

void HomeReads::saveLayout(const HomeLayoutChoices& choices) {
    const std::string fullKey = std::string(Preferences::prefix) + layoutKey;
    // A store that cannot be written keeps its old layout until the next save.
    if (auto encoded = json::dump(choices.toJson())) {
        (void)preferences_.set(layoutKey, SettingData{std::move(*encoded)});
    } else {
        (void)preferences_.defaults()->removeKeys(
            [&fullKey](std::string_view key) { return key == fullKey; });
    }
    (void)preferences_.set(gridKey, gridVersion);
}

QCoro::Task<NoteResult<void>> HomeReads::deleteConversation(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    co_return co_await conversations_.deleteConversation(std::move(conversationId));
}

QCoro::Task<NoteResult<void>> HomeReads::leaveGroup(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    co_return co_await groups_.leave(std::move(conversationId));
}

QCoro::Task<NoteResult<void>> HomeReads::repairStreak(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    if (!canonicalUUIDString(conversationId)) {
        co_return noteFailed(DomainError::malformed());
    }
    auto repaired = co_await conversations_.repairStreak(std::move(conversationId));
    if (!repaired) {
        co_return std::unexpected(repaired.error());
    }
    co_return NoteResult<void>();
}

QCoro::Task<void> HomeReads::forgetConversation(EntityID<ConversationKind> conversationId) {
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    co_await conversations_.forgetConversation(std::move(conversationId));
}

QCoro::Task<NoteResult<std::optional<int64_t>>> HomeReads::repairsLeft() {
    const auto held = tasks_.hold();
    if (!held) {
        co_return stopped();
    }
    co_return co_await conversations_.repairsLeft();
}

} // namespace orvi
