#include "Orvi/Widget/WidgetProjector.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Widget/WidgetSources.h"
#include "OrviCore/Widget/WidgetLink.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/WidgetCenter.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <algorithm>

namespace orvi {

namespace fs = std::filesystem;

namespace {

Q_LOGGING_CATEGORY(widgetLog, "app.orvi.widget")

using Entry = WidgetProjection::Conversation;

// Space separators and tabs; a line break is part of a name.
bool isBlank(const QString& text) {
    return std::ranges::all_of(text,
                               [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

const Note* latestNote(const std::vector<const Note*>& notes) {
    const Note* latest = nullptr;
    for (const Note* note : notes) {
        if (!latest || note->updatedAt > latest->updatedAt) {
            latest = note;
        }
    }
    return latest;
}

} // namespace

WidgetProjector::WidgetProjector(std::optional<fs::path> folder, Account account,
                                 std::shared_ptr<WidgetSources> sources, std::function<void()> reload,
                                 Clock now)
    : folder_(std::move(folder)), account_(std::move(account)), sources_(std::move(sources)),
      reload_(std::move(reload)), now_(std::move(now)) {}

std::optional<fs::path> WidgetProjector::sharedFolder() {
    return AppGroup::widgetFolder();
}

void WidgetProjector::reloadWidgetTimelines() {
    WidgetCenter::reloadTimelines(widgetKind);
}

void WidgetProjector::record(WidgetChange change, const std::string& conversationId) {
    pending_[conversationId].push_back(std::move(change));
    schedule();
}

void WidgetProjector::schedule() {
    if (!folder_ || tasks_.token().isCancelled()) {
        return;
    }
    if (running_) {
        again_ = true;
        return;
    }
    CancellationToken cancellation;
    running_ = cancellation;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = tasks_.alive(), cancellation] {
            if (alive) {
                tasks_.start(run(cancellation));
            }
        },
        Qt::QueuedConnection);
}

void WidgetProjector::reopen() {
    closedFor_.reset();
    schedule();
}

void WidgetProjector::close() {
    if (std::optional<std::string> current = account_()) {
        closedFor_ = std::move(current);
    } else if (!closedFor_) {
        closedFor_ = std::string();
    }
    pending_.clear();
    if (running_) {
        running_->cancel();
    }
    if (folder_) {
        WidgetProjection::erase(*folder_);
    }
    reload_();
}

void WidgetProjector::end() {
    if (running_) {
        running_->cancel();
    }
    tasks_.end();
}

std::optional<std::string> WidgetProjector::linkKey() const {
    if (!folder_ || closedFor_) {
        return std::nullopt;
    }
    const std::optional<std::string> account = account_();
    if (!account) {
        return std::nullopt;
    }
    const std::optional<WidgetProjection> projection = WidgetProjection::read(*folder_, *account);
    return projection ? projection->linkKey : std::nullopt;
}

std::string WidgetProjector::title(const Conversation& conversation) {
    if (conversation.name && !isBlank(QString::fromStdString(*conversation.name))) {
        return *conversation.name;
    }
    std::string names;
    for (const ConversationMember& member : conversation.members) {
        names += (names.empty() ? "" : ", ") + member.displayName;
    }
    if (!names.empty()) {
        return names;
    }
    return localized("conversation_unnamed").toStdString();
}

QCoro::Task<> WidgetProjector::run(CancellationToken cancellation) {
    // The scope's end cancels the run as a close does.
    const CancellationRegistration ending =
        tasks_.token().onCancel([cancellation] { cancellation.cancel(); });
    do {
        again_ = false;
        Changes taken = std::exchange(pending_, {});
        co_await project(std::move(taken), cancellation);
    } while (again_ && !cancellation.isCancelled());
    running_.reset();
    // A run that a close cancelled writes nothing more; what was asked for since (a reopening) gets
    // a run of its own.
    if (again_) {
        again_ = false;
        schedule();
    }
}

QCoro::Task<> WidgetProjector::project(Changes changes, CancellationToken cancellation) {
    if (!folder_ || closedFor_) {
        co_return;
    }
    const std::optional<std::string> account = account_();
    if (!account) {
        co_return;
    }
    const std::optional<WidgetProjection> previous = WidgetProjection::read(*folder_, *account);
    const std::optional<std::string> partner = co_await sources_->partnerUserId();
    std::error_code ignored;
    fs::create_directories(pictures(), ignored);
    fs::permissions(pictures(), fs::perms::owner_all, ignored);
    std::set<std::string> kept;
    const std::vector<Conversation> conversations = co_await sources_->conversations();
    const std::vector<WidgetChange> unchanged;
    std::vector<Entry> entries;
    for (const Conversation& conversation : conversations) {
        const auto recorded = changes.find(conversation.conversationId.rawValue);
        Entry made = co_await entry(conversation, *account, partner, previous,
                                    recorded == changes.end() ? unchanged : recorded->second, kept);
        entries.push_back(std::move(made));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::ranges::stable_sort(entries, [&collator](const Entry& a, const Entry& b) {
        const bool aPartner = a.kind == Entry::Kind::partner;
        if (aPartner != (b.kind == Entry::Kind::partner)) {
            return aPartner;
        }
        return collator.compare(QString::fromStdString(a.title), QString::fromStdString(b.title)) < 0;
    });
    if (cancellation.isCancelled() || closedFor_ || account_() != account) {
        // A close during the pass may have been followed by pictures this pass copied in.
        if (closedFor_) {
            WidgetProjection::erase(*folder_);
        }
        co_return;
    }
    std::optional<std::string> key = previous ? previous->linkKey : std::nullopt;
    commit(WidgetProjection{*account, std::move(entries), key ? std::move(key) : WidgetLink::newKey()}, kept);
}

QCoro::Task<Entry> WidgetProjector::entry(const Conversation& conversation, const std::string& account,
                                          const std::optional<std::string>& partner,
                                          const std::optional<WidgetProjection>& previous,
                                          const std::vector<WidgetChange>& changes,
                                          std::set<std::string>& kept) {
    Entry::Kind kind = Entry::Kind::friend_;
    if (conversation.type == ConversationType::group) {
        kind = Entry::Kind::group;
    } else if (partner && std::ranges::find(conversation.members, *partner, &ConversationMember::userId) !=
                              conversation.members.end()) {
        kind = Entry::Kind::partner;
    }
    Entry made{.id = conversation.conversationId.rawValue,
               .title = title(conversation),
               .kind = kind,
               .shown = std::nullopt,
               .picture = std::nullopt,
               .pictureVersion = 0,
               .updatedAt = now_(),
               .problem = std::nullopt,
               .streak = conversation.streak};
    if (conversation.inaccessible) {
        made.problem = Entry::Problem::gone;
        co_return made;
    }
    const std::optional<Entry> before =
        previous ? previous->conversation(conversation.conversationId.rawValue) : std::nullopt;

    const std::vector<Note> notes = co_await sources_->notes(conversation.conversationId);
    std::vector<const Note*> drawn;
    std::set<std::string> collaborative;
    for (const Note& note : notes) {
        if (!note.currentRevisionId) {
            continue;
        }
        drawn.push_back(&note);
        const std::set<std::string> contributors = co_await sources_->contributors(note.noteId);
        const bool others =
            std::ranges::any_of(contributors, [&account](const std::string& id) { return id != account; });
        if (note.creatorUserId != account || others) {
            collaborative.insert(note.noteId.rawValue);
        }
    }
    std::vector<const Note*> candidates = drawn;
    if (!collaborative.empty()) {
        std::erase_if(candidates, [&collaborative](const Note* note) {
            return !collaborative.contains(note->noteId.rawValue);
        });
    }
    const auto candidate = [&candidates](const std::string& noteId) -> const Note* {
        const auto found = std::ranges::find(candidates, EntityID<NoteKind>(noteId), &Note::noteId);
        return found == candidates.end() ? nullptr : *found;
    };

    std::optional<ShownNote> working = before ? before->shown : std::nullopt;
    // A drawing by someone else newer than the shown one may have come with no change heard of it
    // (while the app was closed, or by a refresh rather than a push): it counts as their change, so
    // the widget does not keep an older note until the next one arrives.
    if (const Note* shown = working ? candidate(working->noteId) : nullptr; shown && !collaborative.empty()) {
        if (const Note* newest = latestNote(candidates); newest->updatedAt > shown->updatedAt) {
            working = ShownNote{newest->noteId.rawValue, false};
        }
    }
    for (WidgetChange change : changes) {
        change.collaborative = collaborative.contains(change.noteId);
        const std::optional<std::string> decided = decideWidgetNote(working, change);
        if (const Note* note = decided ? candidate(*decided) : nullptr) {
            working = ShownNote{note->noteId.rawValue, !collaborative.contains(note->noteId.rawValue)};
        }
    }
    const Note* chosen = working ? candidate(working->noteId) : nullptr;
    if (!chosen) {
        chosen = latestNote(candidates);
    }
    if (!chosen) {
        co_return made;
    }
    made.shown = ShownNote{chosen->noteId.rawValue, !collaborative.contains(chosen->noteId.rawValue) &&
                                                        chosen->creatorUserId == account};
    co_await placePicture(made, *chosen, before, kept);
    co_return made;
}

QCoro::Task<> WidgetProjector::placePicture(Entry& entry, const Note& note,
                                            const std::optional<Entry>& previous,
                                            std::set<std::string>& kept) {
    const std::string revisionId = *note.currentRevisionId;
    // The picture's name joins both identifiers: anything but canonical ones could lead it out of
    // the pictures folder.
    if (!canonicalUUIDString(entry.id) || !canonicalUUIDString(revisionId)) {
        entry.shown.reset();
        entry.problem = Entry::Problem::unavailable;
        co_return;
    }
    const std::string name = entry.id + "-" + revisionId;
    const fs::path target = pictures() / name;
    std::error_code error;
    if (previous && previous->picture == name && fs::exists(target, error)) {
        entry.picture = name;
        entry.pictureVersion = previous->pictureVersion;
        kept.insert(name);
        co_return;
    }
    const auto keepPrevious = [&](Entry::Problem problem) {
        entry.problem = problem;
        entry.picture = previous ? previous->picture : std::nullopt;
        entry.pictureVersion = previous ? previous->pictureVersion : 0;
        if (entry.picture) {
            kept.insert(*entry.picture);
        }
    };
    const std::optional<fs::path> source =
        co_await sources_->compositePicture(note.noteId, EntityID<RevisionKind>(revisionId));
    if (!source) {
        if (previous && previous->picture) {
            entry.shown = previous->shown;
        }
        keepPrevious(Entry::Problem::offline);
        co_return;
    }
    const fs::path partial = pictures() / ("." + name + ".partial");
    fs::remove(partial, error);
    bool placed = fs::copy_file(*source, partial, error);
    if (placed) {
        // A copy takes its source's mode; the widget's copy of a drawing is the person's alone.
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, error);
        placed = !error;
    }
    if (placed) {
        // Replaces an existing picture in one step, or puts the new one in place.
        fs::rename(partial, target, error);
        placed = !error;
    }
    if (!placed) {
        entry.shown = previous ? previous->shown : std::nullopt;
        keepPrevious(Entry::Problem::unavailable);
        co_return;
    }
    entry.picture = name;
    entry.pictureVersion = now_();
    kept.insert(name);
}

void WidgetProjector::commit(WidgetProjection projection, const std::set<std::string>& kept) const {
    if (!projection.write(*folder_)) {
        qCCritical(widgetLog, "The widget projection was not written");
        return;
    }
    std::error_code error;
    for (fs::directory_iterator each(pictures(), error), end; !error && each != end; each.increment(error)) {
        if (!kept.contains(each->path().filename().string())) {
            std::error_code ignored;
            fs::remove_all(each->path(), ignored);
        }
    }
    reload_();
}

fs::path WidgetProjector::pictures() const {
    return *folder_ / WidgetProjection::picturesFolder;
}

} // namespace orvi
