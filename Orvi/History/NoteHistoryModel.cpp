#include "Orvi/History/NoteHistoryModel.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <map>
#include <set>

namespace orvi {

namespace {

// Who authored the revisions of each live room, or else live session.
std::map<std::string, std::set<std::string>> sessionAuthors(const std::vector<Revision>& revisions) {
    std::map<std::string, std::set<std::string>> authors;
    for (const auto& revision : revisions) {
        if (const auto& key = revision.roomId ? revision.roomId : revision.liveSessionId) {
            authors[*key].insert(revision.authorUserId);
        }
    }
    return authors;
}

} // namespace

std::shared_ptr<NoteHistoryModel> NoteHistoryModel::make(EntityID<NoteKind> noteId,
                                                         std::shared_ptr<HistoryReading> reads) {
    return std::shared_ptr<NoteHistoryModel>(new NoteHistoryModel(std::move(noteId), std::move(reads)));
}

NoteHistoryModel::NoteHistoryModel(EntityID<NoteKind> noteId, std::shared_ptr<HistoryReading> reads)
    : noteId_(std::move(noteId)), reads_(std::move(reads)) {}

QCoro::Task<> NoteHistoryModel::load() {
    assign(loading_, true);
    assign(error_, std::nullopt);
    auto me = co_await reads_->myUserId();
    assign(me_, std::move(me));
    auto creator = co_await reads_->creatorId(noteId_);
    assign(creator_, std::move(creator));
    auto cached = co_await reads_->cachedRevisions(noteId_);
    if (!cached.empty()) {
        co_await apply(std::move(cached));
        assign(loading_, false);
    }
    auto fresh = co_await reads_->refreshRevisions(noteId_);
    if (fresh) {
        co_await apply(std::move(*fresh));
    }
    assign(loading_, false);
    if (!fresh && entries_.empty()) {
        assign(error_, std::string("history_load_failed"));
    }
}

QCoro::Task<> NoteHistoryModel::apply(std::vector<Revision> revisions) {
    std::map<std::string, RevisionEntry> previous;
    for (const auto& entry : entries_) {
        previous.emplace(entry.id(), entry);
    }
    std::map<std::string, std::string> names;
    std::set<std::string> authors;
    for (const auto& revision : revisions) {
        authors.insert(revision.authorUserId);
    }
    for (const auto& author : authors) {
        if (me_ && *me_ == author) {
            continue;
        }
        if (auto name = co_await reads_->displayName(EntityID<UserKind>(author))) {
            names.emplace(author, std::move(*name));
        }
    }
    const auto together = sessionAuthors(revisions);
    std::ranges::stable_sort(revisions, std::ranges::greater{}, &Revision::sequence);
    std::vector<RevisionEntry> built;
    for (auto& revision : revisions) {
        RevisionEntry entry;
        const auto before = previous.find(revision.revisionId);
        if (before != previous.end()) {
            entry.picture = before->second.picture;
            entry.pictureMissing = before->second.pictureMissing;
            entry.participants = before->second.participants;
        }
        if (!entry.picture) {
            entry.picture = reads_->cachedPicture(revision.revisionId);
        }
        entry.isMine = me_ && *me_ == revision.authorUserId;
        if (const auto& key = revision.roomId ? revision.roomId : revision.liveSessionId) {
            entry.drawnTogether = together.at(*key).size() > 1;
        }
        if (const auto name = names.find(revision.authorUserId); name != names.end() && !entry.isMine) {
            entry.authorName = name->second;
        }
        entry.revision = std::move(revision);
        built.push_back(std::move(entry));
    }
    assign(entries_, std::move(built));
}

RevisionEntry* NoteHistoryModel::entry(const std::string& revisionId) {
    const auto found = std::ranges::find(entries_, revisionId, &RevisionEntry::id);
    return found == entries_.end() ? nullptr : &*found;
}

QCoro::Task<> NoteHistoryModel::prefetch(int index) {
    for (int i = index - 1; i <= index + 1; ++i) {
        if (i < 0 || i >= static_cast<int>(entries_.size())) {
            continue;
        }
        const RevisionEntry looked = entries_[static_cast<size_t>(i)];
        if (!looked.picture && !looked.pictureMissing) {
            auto picture = co_await reads_->picture(noteId_, EntityID<RevisionKind>(looked.id()));
            // A cancelled request says nothing about the picture.
            const bool cancelled = !picture && !domainError(picture.error());
            if (auto* current = entry(looked.id()); current && !cancelled) {
                auto changed = *current;
                changed.picture = picture ? std::optional(*picture) : std::nullopt;
                changed.pictureMissing = !picture;
                if (changed != *current) {
                    *current = std::move(changed);
                    notifyChanged();
                }
            }
        }
        if (!looked.participants) {
            auto people = co_await reads_->participants(noteId_, looked.revision);
            if (auto* current = entry(looked.id()); current && current->participants != people) {
                current->participants = std::move(people);
                notifyChanged();
            }
        }
    }
}

bool NoteHistoryModel::canRemoveLatest() const {
    if (entries_.empty() || !me_) {
        return false;
    }
    const auto& newest = entries_.front();
    if (!newest.isMine || !newest.participants ||
        !std::ranges::all_of(*newest.participants,
                             [&](const auto& person) { return person.userId == *me_; })) {
        return false;
    }
    return entries_.size() > 1 || creator_ == me_;
}

QCoro::Task<> NoteHistoryModel::removeLatest() {
    if (!canRemoveLatest() || removing_) {
        co_return;
    }
    const std::string newest = entries_.front().id();
    const bool wholeNote = entries_.size() == 1;
    assign(removing_, true);
    assign(removeError_, std::nullopt);
    NoteResult<void> removed;
    if (wholeNote) {
        removed = co_await reads_->deleteNote(noteId_);
    } else {
        removed = co_await reads_->deleteRevision(noteId_, EntityID<RevisionKind>(newest));
    }
    if (removed && wholeNote) {
        assign(noteDeleted_, true);
        assign(removing_, false);
        co_return;
    }
    if (removed) {
        auto kept = entries_;
        std::erase_if(kept, [&](const RevisionEntry& entry) { return entry.id() == newest; });
        assign(entries_, std::move(kept));
    } else {
        assign(removeError_, std::string("history_remove_failed"));
    }
    assign(removing_, false);
    auto fresh = co_await reads_->refreshRevisions(noteId_);
    if (fresh) {
        co_await apply(std::move(*fresh));
    }
}

bool NoteHistoryModel::hasSeveralAuthors() const {
    return std::ranges::any_of(entries_, [&](const RevisionEntry& entry) {
        return entry.revision.authorUserId != entries_.front().revision.authorUserId;
    });
}

int NoteHistoryModel::index(const std::optional<std::string>& revisionId) const {
    if (revisionId) {
        const auto found = std::ranges::find(entries_, *revisionId, &RevisionEntry::id);
        if (found != entries_.end()) {
            return static_cast<int>(found - entries_.begin());
        }
    }
    return std::max(0, static_cast<int>(entries_.size()) - 1);
}

std::string NoteHistoryModel::dateText(int64_t millis, const std::string& locale,
                                       const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.c_str());
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(where, status));
    const icu::UnicodeString pattern =
        U_SUCCESS(status) ? patterns->getBestPattern("MMMdyyyy", status) : icu::UnicodeString("MMM d, yyyy");
    icu::SimpleDateFormat date(pattern, where, status);
    std::unique_ptr<icu::DateFormat> time(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, where));
    if (U_FAILURE(status) || !time) {
        return {};
    }
    date.setTimeZone(*zone);
    time->setTimeZone(*zone);
    const auto instant = static_cast<UDate>(millis);
    icu::UnicodeString text;
    date.format(instant, text);
    text.append(u" \u00B7 ");
    time->format(instant, text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

void NoteHistoryModel::startReplay(std::string revisionId) {
    endReplay();
    assign(replayRevision_, revisionId);
    assign(replayLoading_, true);
    replays_.start(runReplay(replays_.token(), std::move(revisionId)));
}

QCoro::Task<> NoteHistoryModel::runReplay(CancellationToken token, std::string revisionId) {
    auto payload = co_await reads_->replay(noteId_, EntityID<RevisionKind>(revisionId));
    if (token.isCancelled() || replayRevision_ != revisionId) {
        co_return;
    }
    if (payload) {
        replay_ = std::move(*payload);
        notifyChanged();
    } else {
        assign(replayFailed_, true);
    }
    assign(replayLoading_, false);
}

void NoteHistoryModel::endReplay() {
    replays_.cancelAll();
    assign(replayRevision_, std::nullopt);
    if (replay_) {
        replay_.reset();
        notifyChanged();
    }
    assign(replayLoading_, false);
    assign(replayFailed_, false);
}

void NoteHistoryModel::beginGifExport() {
    assign(gifFailed_, std::nullopt);
    assign(choosingGif_, true);
}

void NoteHistoryModel::chooseGifKind(GifKind kind) {
    assign(choosingGif_, false);
    assign(gifKindChosen_, kind);
}

void NoteHistoryModel::reportProgress(uint64_t exportNumber, float fraction) {
    if (exportNumber == exports_ && makingGif_) {
        assign(gifProgress_, fraction);
    }
}

QCoro::Task<> NoteHistoryModel::makeGif(GifKind kind, GifDestination destination) {
    if (makingGif_) {
        co_return;
    }
    assign(choosingGif_, false);
    assign(gifKindChosen_, std::nullopt);
    assign(gifDestination_, destination);
    assign(gifFailed_, std::nullopt);
    assign(makingGif_, kind);
    assign(gifProgress_, 0.0f);
    const uint64_t exportNumber = ++exports_;
    HistoryReading::Progress progress = [this, alive = tasks_.alive(), exportNumber](float fraction) {
        // Each report is its own main-thread task, dropped once its export is over or this has gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, exportNumber, fraction] {
                if (alive) {
                    reportProgress(exportNumber, fraction);
                }
            },
            Qt::QueuedConnection);
    };
    auto file = co_await reads_->makeGif(noteId_, kind, std::move(progress));
    if (file) {
        assign(gifReady_, std::move(*file));
    } else {
        assign(gifFailed_, kind);
    }
    assign(makingGif_, std::nullopt);
}

} // namespace orvi
