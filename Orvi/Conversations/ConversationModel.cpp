#include "Orvi/Conversations/ConversationModel.h"

#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/Concurrency/SharedLoad.h"
#include "Orvi/Conversations/NoteCards.h"
#include "Orvi/Media/DecodedDrawingImages.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"

#include <algorithm>

namespace orvi {

ConversationModel::ConversationModel(ConversationID conversationID, std::optional<std::string> initialTitle,
                                     std::shared_ptr<ConversationReading> reads,
                                     std::shared_ptr<NewNotePosting> poster)
    : conversationID_(std::move(conversationID)), initialTitle_(std::move(initialTitle)),
      reads_(std::move(reads)), poster_(poster) {
    // The new note's attempt is shown from the poster's state.
    if (poster) {
        connect(poster.get(), &ObservableObject::changed, this, [this] { notifyChanged(); });
    }
}

ConversationModel::~ConversationModel() = default;

std::optional<std::string> ConversationModel::title() const {
    if (!conversation_) {
        return initialTitle_;
    }
    if (conversation_->type == ConversationType::group) {
        return conversation_->name ? conversation_->name : initialTitle_;
    }
    if (me_) {
        const auto& members = conversation_->members;
        const auto other = std::ranges::find_if(
            members, [this](const ConversationMember& member) { return member.userId != *me_; });
        if (other != members.end()) {
            return other->displayName;
        }
    }
    return initialTitle_;
}

QString ConversationModel::drawerName(const LiveNote& live) const {
    if (conversation_) {
        const auto& members = conversation_->members;
        const auto drawer = std::ranges::find(members, live.startedByUserId, &ConversationMember::userId);
        if (drawer != members.end() && !drawer->displayName.empty()) {
            return QString::fromStdString(drawer->displayName);
        }
    }
    return localized("common_someone");
}

std::string ConversationModel::newNoteDraftKey() const {
    return CanvasTarget::conversation(conversationID_).draftKey();
}

bool ConversationModel::showsEmptyNotes() const {
    return !loading_ && cards_.empty() && !newNote_ && !newNoteIsPosting() && drawingNow_.empty();
}

bool ConversationModel::hasPending(const std::string& noteId) const {
    return std::ranges::any_of(pending_,
                               [&noteId](const PendingRevisionRecord& row) { return row.noteId == noteId; });
}

bool ConversationModel::newNoteIsPosting() const {
    const auto poster = poster_.lock();
    if (!poster) {
        return false;
    }
    const auto attempt = poster->attempts().find(newNoteDraftKey());
    return attempt != poster->attempts().end() && !attempt->second.failure;
}

std::optional<NewNoteFailure> ConversationModel::newNoteFailure() const {
    const auto poster = poster_.lock();
    if (!poster) {
        return std::nullopt;
    }
    const auto attempt = poster->attempts().find(newNoteDraftKey());
    return attempt == poster->attempts().end() ? std::nullopt : attempt->second.failure;
}

void ConversationModel::rebuildCards() {
    assign(cards_, NoteCards::assemble({.notes = notes_,
                                        .pending = pending_,
                                        .pictures = pictures_,
                                        .inProgress = inProgress_,
                                        .contributors = contributors_,
                                        .earlier = earlier_,
                                        .generation = pictureGeneration_}));
}

void ConversationModel::setNotes(std::vector<Note> notes) {
    assign(notes_, std::move(notes));
    // The bar's count, the confirmation and the run then speak of the same notes.
    auto chosen = selection_;
    std::erase_if(chosen, [this](const std::string& noteId) { return !holdsNote(noteId); });
    assign(selection_, std::move(chosen));
}

bool ConversationModel::holdsNote(const std::string& noteId) const {
    return findNote(noteId) != nullptr;
}

const Note* ConversationModel::findNote(const std::string& noteId) const {
    const auto found = std::ranges::find(notes_, EntityID<NoteKind>(noteId), &Note::noteId);
    return found == notes_.end() ? nullptr : &*found;
}

void ConversationModel::forgetPicture(const std::filesystem::path& file) const {
    DecodedDrawingImages::shared().invalidate(file);
}

void ConversationModel::toggleChoice(const std::string& noteId) {
    if (deletingIds_.contains(noteId)) {
        return;
    }
    if (!selection_.erase(noteId)) {
        selection_.insert(noteId);
    }
    notifyChanged();
}

void ConversationModel::clearSelection() {
    assign(selection_, std::set<std::string>());
}

ConversationModel::ChosenNotes ConversationModel::chosenNoteIDs() const {
    ChosenNotes chosen;
    std::set<std::string> taken;
    for (const Note& note : notes_) {
        // A note listed twice is chosen, and deleted, once.
        if (!selection_.contains(note.noteId.rawValue) || !taken.insert(note.noteId.rawValue).second) {
            continue;
        }
        (me_ && note.creatorUserId == *me_ ? chosen.own : chosen.others).push_back(note.noteId.rawValue);
    }
    return chosen;
}

DeleteConfirmationTexts ConversationModel::deleteConfirmationTexts(const std::vector<std::string>& own,
                                                                   const std::vector<std::string>& others) {
    const auto total = static_cast<qlonglong>(own.size() + others.size());
    const QString plural = total == 1 ? "one" : "other";
    if (!own.empty() && !others.empty()) {
        return {localized("delete_mixed_title"),
                localizedFormat("delete_mixed_body",
                                {QString::number(own.size()), QString::number(others.size())}),
                localized("common_delete")};
    }
    if (own.empty() && !others.empty()) {
        return {localized("remove_notes_title." + plural), localized("remove_notes_body"),
                localized("remove_notes_confirm")};
    }
    return {localized("delete_notes_title." + plural), localizedCount("delete_notes_body", total),
            localized("common_delete")};
}

QCoro::Task<> ConversationModel::deleteChosen() {
    const ChosenNotes chosen = chosenNoteIDs();
    if (chosen.own.empty() && chosen.others.empty()) {
        co_return;
    }
    std::vector<std::string> ids = chosen.own;
    ids.insert(ids.end(), chosen.others.begin(), chosen.others.end());
    assign(selection_, std::set<std::string>());
    deletingIds_.insert(ids.begin(), ids.end());
    notifyChanged();
    assign(deleteFailures_, 0);
    bool refetch = false;
    for (const std::string& id : ids) {
        EntityID<NoteKind> noteId(id);
        const bool own = std::ranges::find(chosen.own, id) != chosen.own.end();
        NoteResult<void> removed;
        if (own) {
            removed = co_await reads_->deleteNote(std::move(noteId));
        } else {
            removed = co_await reads_->removeNote(std::move(noteId));
        }
        if (removed) {
            if (const auto picture = pictures_.find(id); picture != pictures_.end()) {
                forgetPicture(picture->second);
                pictures_.erase(picture);
                notifyChanged();
            }
            auto kept = notes_;
            std::erase_if(kept, [&id](const Note& note) { return note.noteId.rawValue == id; });
            setNotes(std::move(kept));
            deletingIds_.erase(id);
            notifyChanged();
            rebuildCards();
            continue;
        }
        assign(deleteFailures_, deleteFailures_ + 1);
        const auto error = domainError(removed.error());
        // Only the server's own refusal says the list may have changed there.
        if (error && std::holds_alternative<DomainError::Service>(error->value)) {
            refetch = true;
        }
        deletingIds_.erase(id);
        notifyChanged();
    }
    if (refetch) {
        co_await refreshNotes(false);
    }
}

} // namespace orvi
