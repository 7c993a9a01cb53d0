#include "Orvi/App/PaperHandoffActions.h"

#include "Orvi/App/AppCoordinator.h"
#include "OrviPlatform/UI/Animation.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <charconv>
#include <cmath>

namespace orvi {

namespace {

// The shortest text that reads back as the same double, always with a fractional part.
QString decimal(double value) {
    char text[64];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    QString result = QString::fromLatin1(text, written.ptr - text);
    if (std::isfinite(value) && !result.contains('.') && !result.contains('e')) {
        result += ".0";
    }
    return result;
}

} // namespace

void PaperHandoffActions::continueWithHandoff(const EntityID<NoteKind>& note, std::optional<QImage> picture,
                                              bool commit, QRectF source, double progress) {
    if (!coordinator_) {
        return;
    }
    if (!picture) {
        if (commit) {
            coordinator_->open(Route::Note{note});
        } else {
            coordinator_->updatePaperHandoff(std::nullopt, {}, {}, 0, false);
        }
        return;
    }
    coordinator_->updatePaperHandoff(std::move(picture), QString::fromStdString(note.rawValue), source,
                                     progress, commit);
    if (commit) {
        openUnderPicture(*coordinator_, note, false);
    }
}

void PaperHandoffActions::beginNewNote(const EntityID<ConversationKind>& conversation,
                                       std::optional<QImage> picture, QRectF frame) {
    if (!coordinator_) {
        return;
    }
    coordinator_->setNewNoteBackdrop(std::move(picture), frame);
    coordinator_->open(Route::Draft{conversation, std::nullopt});
}

void PaperHandoffActions::historyHandoff(const EntityID<NoteKind>& note, std::optional<QImage> picture,
                                         QRectF source, double progress, bool commit) {
    if (!coordinator_) {
        return;
    }
    if (!picture) {
        coordinator_->updatePaperHandoff(std::nullopt, {}, {}, 0, false);
        return;
    }
    coordinator_->updatePaperHandoff(std::move(picture), QString::fromStdString(note.rawValue), source,
                                     progress, commit);
}

void PaperHandoffActions::historyEdit(const EntityID<NoteKind>& note) {
    if (coordinator_) {
        QMetaObject::invokeMethod(
            coordinator_,
            [coordinator = coordinator_.data(), note] { openUnderPicture(*coordinator, note, true); },
            Qt::QueuedConnection);
    }
}

void PaperHandoffActions::openUnderPicture(AppCoordinator& coordinator, const EntityID<NoteKind>& note,
                                           bool replacing) {
    withoutAnimation([&] {
        if (replacing) {
            coordinator.replaceTop(Route::Note{note});
        } else {
            coordinator.open(Route::Note{note});
        }
    });
    const std::shared_ptr<PaperHandoff> handoff = coordinator.paperHandoff();
    if (!handoff) {
        return;
    }
    const QUuid id = handoff->id();
    const auto finished = [coordinator = QPointer(&coordinator), id] {
        if (coordinator) {
            coordinator->paperHandoffProgressAnimationFinished(id);
        }
    };
    if (UIEnvironment::shared().reduceMotion()) {
        handoff->setProgress(1);
        finished();
        return;
    }
    withAnimation(
        Animation::easeOut(PaperHandoff::travelSeconds), [&] { handoff->setProgress(1); }, &coordinator,
        finished);
}

void PaperHandoffActions::paperBounds(QRectF rect) {
    if (coordinator_) {
        coordinator_->setPaperHandoffDestination(rect, UIEnvironment::shared().reduceMotion());
    }
}

void PaperHandoffActions::paperRendered(std::optional<QUuid> handoff, std::optional<EntityID<NoteKind>> note,
                                        int64_t revision, int64_t remoteRevision, double width, double height,
                                        double scale) {
    if (!coordinator_) {
        return;
    }
    const std::shared_ptr<PaperHandoff> current = coordinator_->paperHandoff();
    if (!current || !handoff || *handoff != current->id() || !note ||
        QString::fromStdString(note->rawValue) != current->noteId() || !(scale > 0)) {
        return;
    }
    const std::optional<QSizeF> expected = current->expectedSize();
    if (!expected || !(std::abs(expected->width() - width) < 1) ||
        !(std::abs(expected->height() - height) < 1)) {
        return;
    }
    current->setRenderToken(
        renderToken(*handoff, current->noteId(), revision, remoteRevision, width, height, scale));
    current->setRenderComplete(true);
    coordinator_->finishPaperHandoffIfComplete(current);
}

void PaperHandoffActions::startChooserDismissed() {
    if (coordinator_) {
        coordinator_->setNewNoteBackdrop(std::nullopt, {});
    }
}

QString PaperHandoffActions::renderToken(QUuid handoff, const QString& note, int64_t revision,
                                         int64_t remoteRevision, double width, double height, double scale) {
    return QStringList{handoff.toString(QUuid::WithoutBraces).toUpper(),
                       note,
                       QString::number(revision),
                       QString::number(remoteRevision),
                       decimal(width) + "x" + decimal(height),
                       decimal(scale)}
        .join('|');
}

} // namespace orvi
