#include "Orvi/Concurrency/LoadWindow.h"
#include "Orvi/Concurrency/SharedLoad.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/NoteCards.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviPlatform/Resources/Localization.h"

#include <algorithm>
#include <functional>

namespace orvi {

namespace {

using PictureResult = std::pair<std::string, std::optional<std::filesystem::path>>;
using ContributorResult = std::pair<std::string, std::vector<std::string>>;

// Nothing more is loaded once the model has stopped.
QCoro::Task<PictureResult> loadPicture(CancellationToken stopped, std::shared_ptr<ConversationReading> reads,
                                       Note note, bool posting) {
    EntityID<NoteKind> noteId = note.noteId;
    if (stopped.isCancelled()) {
        co_return PictureResult{std::move(noteId), std::nullopt};
    }
    auto picture = co_await reads->picture(std::move(note), posting);
    co_return PictureResult{std::move(noteId), std::move(picture)};
}

QCoro::Task<ContributorResult> loadContributorIDs(CancellationToken stopped,
                                                  std::shared_ptr<ConversationReading> reads, Note note) {
    EntityID<NoteKind> noteId = note.noteId;
    if (stopped.isCancelled()) {
        co_return ContributorResult{std::move(noteId), {}};
    }
    auto ids = co_await reads->contributorIDs(std::move(note));
    co_return ContributorResult{std::move(noteId), std::move(ids)};
}

QCoro::Task<std::vector<EarlierPicture>> loadEarlierPictures(std::shared_ptr<ConversationReading> reads,
                                                             Note note) {
    co_return co_await reads->earlierPictures(std::move(note), ConversationModel::earlierLimit);
}

} // namespace

QCoro::Task<> ConversationModel::refreshLocalState() {
    const int64_t generation = ++pictureGeneration_;
    notifyChanged();

    auto live = reads_->liveNotes(conversationID_);
    if (me_) {
        std::erase_if(live, [this](const LiveNote& each) { return each.startedByUserId == *me_; });
    }
    // A note the store holds settled has been sent, and is drawn live no more: a read of the lists
    // from before the send, this device's own send above all, still names it.
    std::erase_if(live, [this](const LiveNote& each) { return holdsNote(each.noteId.rawValue); });
    assign(drawingNow_, std::move(live));

    for (auto entry = pictures_.begin(); entry != pictures_.end();) {
        if (holdsNote(entry->first)) {
            ++entry;
            continue;
        }
        forgetPicture(entry->second);
        entry = pictures_.erase(entry);
        notifyChanged();
    }

    if (!conversation_) {
        ConversationID id = conversationID_;
        auto conversation = co_await reads_->conversation(std::move(id));
        assign(conversation_, std::move(conversation));
    }
    auto pending = co_await reads_->pendingRevisions();
    assign(pending_, std::move(pending));

    auto drawing = co_await readDrafts();
    std::optional<InProgress> newNote;
    if (auto found = drawing.find(newNoteDraftKey()); found != drawing.end()) {
        newNote = found->second;
        drawing.erase(found);
    }
    assign(newNote_, std::move(newNote));
    assign(inProgress_, std::move(drawing));
    rebuildCards();

    std::vector<Note> ordered;
    ordered.reserve(cards_.size());
    std::map<std::string, bool> posting;
    for (const NoteCard& card : cards_) {
        ordered.push_back(card.note);
        posting[card.note.noteId.rawValue] = card.posting;
    }
    co_await loadPictures(ordered, std::move(posting), generation);
    if (pictureGeneration_ != generation) {
        co_return; // the newer refresh goes on from here
    }
    rebuildCards();
    tasks_.start(loadContributors(ordered, generation));
    tasks_.start(prefetchNotes(reads_, std::move(ordered), tasks_.token()));
}

QCoro::Task<std::map<std::string, InProgress>> ConversationModel::readDrafts() {
    std::vector<std::string> keys{newNoteDraftKey()};
    for (const Note& note : notes_) {
        keys.push_back(note.noteId.rawValue);
    }
    const auto drafts = co_await reads_->drafts(std::move(keys));
    std::map<std::string, InProgress> drawing;
    for (const auto& [key, draft] : drafts) {
        if (draft.hasUnsavedWork()) {
            drawing.emplace(key, InProgress{reads_->draftPicture(key)});
        }
    }
    co_return drawing;
}

QCoro::Task<> ConversationModel::loadPictures(std::vector<Note> notes, std::map<std::string, bool> posting,
                                              int64_t generation) {
    std::function<QCoro::Task<PictureResult>(size_t)> load = [this, &notes, &posting](size_t index) {
        const Note& note = notes[index];
        const auto flag = posting.find(note.noteId.rawValue);
        return loadPicture(tasks_.token(), reads_, note, flag != posting.end() && flag->second);
    };
    std::function<QCoro::Task<WindowStep>(PictureResult)> handle =
        [this, generation](PictureResult result) -> QCoro::Task<WindowStep> {
        if (pictureGeneration_ != generation) {
            co_return WindowStep::stop;
        }
        auto& [noteId, picture] = result;
        if (picture && holdsNote(noteId)) {
            auto [entry, added] = pictures_.try_emplace(noteId, *picture);
            if (added || entry->second != *picture) {
                entry->second = std::move(*picture);
                notifyChanged();
            }
        }
        rebuildCards();
        co_return WindowStep::next;
    };
    co_await loadWindow<PictureResult>(notes.size(), loadWindowWidth, std::move(load), std::move(handle));
}

QCoro::Task<> ConversationModel::loadContributors(std::vector<Note> notes, int64_t generation) {
    std::function<QCoro::Task<ContributorResult>(size_t)> load = [this, &notes](size_t index) {
        return loadContributorIDs(tasks_.token(), reads_, notes[index]);
    };
    std::function<QCoro::Task<WindowStep>(ContributorResult)> handle =
        [this, generation](ContributorResult result) -> QCoro::Task<WindowStep> {
        const auto current = [this, generation](const std::string& noteId) {
            return !tasks_.token().isCancelled() && pictureGeneration_ == generation && holdsNote(noteId);
        };
        auto& [noteId, ids] = result;
        if (!current(noteId)) {
            co_return WindowStep::hold;
        }
        if (ids.size() >= 2) {
            auto names = co_await contributorNames(std::move(ids));
            // A refresh or a removal while the names were read makes them someone else's.
            if (!current(noteId)) {
                co_return WindowStep::hold;
            }
            auto [entry, added] = contributors_.try_emplace(noteId, names);
            if (added || entry->second != names) {
                entry->second = std::move(names);
                notifyChanged();
            }
        } else if (contributors_.erase(noteId) > 0) {
            notifyChanged();
        }
        rebuildCards();
        co_return WindowStep::next;
    };
    co_await loadWindow<ContributorResult>(notes.size(), loadWindowWidth, std::move(load), std::move(handle));
}

QCoro::Task<std::vector<std::string>> ConversationModel::contributorNames(std::vector<std::string> ids) {
    std::optional<std::optional<Profile>> own;
    std::vector<std::string> names;
    for (const std::string& id : ids) {
        if (conversation_) {
            const auto& members = conversation_->members;
            if (const auto member = std::ranges::find(members, id, &ConversationMember::userId);
                member != members.end()) {
                names.push_back(member->displayName);
                continue;
            }
        }
        if (!own) {
            own = co_await reads_->ownProfile();
        }
        if (*own && (*own)->userId == id) {
            names.push_back((*own)->displayName);
            continue;
        }
        if (canonicalUUIDString(id)) {
            EntityID<UserKind> userId(id);
            if (auto peer = co_await reads_->peerProfile(std::move(userId))) {
                names.push_back(std::move(peer->displayName));
                continue;
            }
        }
        names.push_back(localized("common_someone").toStdString());
    }
    co_return names;
}

QCoro::Task<> ConversationModel::prefetchNotes(std::shared_ptr<ConversationReading> reads,
                                               std::vector<Note> notes, CancellationToken stopped) {
    for (const Note& note : notes) {
        if (stopped.isCancelled()) {
            co_return;
        }
        EntityID<NoteKind> noteId = note.noteId;
        co_await reads->prefetch(std::move(noteId));
    }
}

QCoro::Task<std::vector<EarlierPicture>> ConversationModel::earlierPictures(EntityID<NoteKind> noteId) {
    const Note* note = findNote(noteId);
    if (const auto loaded = earlier_.find(noteId);
        loaded != earlier_.end() && (!note || loaded->second.revisionId == note->currentRevisionId)) {
        // A copy: QCoro moves from an lvalue given to co_return, which would empty the kept ones.
        co_return std::vector<EarlierPicture>(loaded->second.pictures);
    }
    if (!note) {
        co_return {};
    }
    const EarlierKey key{noteId, note->currentRevisionId};
    auto& running = earlierLoads_[key];
    if (!running) {
        running = SharedLoad<std::vector<EarlierPicture>>::start(tasks_, loadEarlierPictures(reads_, *note));
    }
    const auto load = running;
    auto pictures = co_await load->value();
    if (const auto entry = earlierLoads_.find(key); entry != earlierLoads_.end() && entry->second == load) {
        earlierLoads_.erase(entry);
    }
    note = findNote(noteId);
    if (!note) {
        co_return {};
    }
    // Pictures loaded for a revision the note has since left are not its earlier ones any more.
    if (note->currentRevisionId == key.second) {
        auto [entry, added] = earlier_.try_emplace(noteId, LoadedEarlierPictures{key.second, pictures});
        if (added || entry->second.pictures != pictures || entry->second.revisionId != key.second) {
            entry->second = LoadedEarlierPictures{key.second, pictures};
            notifyChanged();
        }
        rebuildCards();
    }
    co_return pictures;
}

} // namespace orvi
