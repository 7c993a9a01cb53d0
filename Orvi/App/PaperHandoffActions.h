#pragma once

#include "Orvi/Domain/EntityID.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvi {

class AppCoordinator;

// The paper hand-off callbacks that the root views give to the screens: the home screen's carried
// tile and new note, the note history's hand-off and edit, and the drawing screen's paper frame,
// first rendering and closed start chooser. Built without a coordinator (a peer draft's canvas),
// every one does nothing. Reduce Motion is read when a callback runs. Main thread.
class PaperHandoffActions {
  public:
    explicit PaperHandoffActions(AppCoordinator* coordinator) : coordinator_(coordinator) {}

    // Called while a tile is carried and once more when the gesture ends; with `commit` the note
    // opens under the picture, which then flies onto its paper.
    void continueWithHandoff(const EntityID<NoteKind>& note, std::optional<QImage> picture, bool commit,
                             QRectF source, double progress);
    void beginNewNote(const EntityID<ConversationKind>& conversation, std::optional<QImage> picture,
                      QRectF frame);
    // The note history's hand-off: it moves the picture but never opens the note itself.
    void historyHandoff(const EntityID<NoteKind>& note, std::optional<QImage> picture, QRectF source,
                        double progress, bool commit);
    // The note history's edit: the note replaces the history, and the picture completes its flight.
    // The replacement comes at the coordinator's next loop turn: the history that asks for it (from
    // inside its own drag's end) and these actions, which it owns, go with it.
    void historyEdit(const EntityID<NoteKind>& note);

    void paperBounds(QRectF rect);
    // Completes the rendering of the current hand-off when the report is its own: its identifier and
    // note, a positive scale and the size the paper was expected at, within a point.
    void paperRendered(std::optional<QUuid> handoff, std::optional<EntityID<NoteKind>> note, int64_t revision,
                       int64_t remoteRevision, double width, double height, double scale);
    void startChooserDismissed();

    // "<hand-off>|<note>|<revision>|<remote revision>|<width>x<height>|<scale>".
    static QString renderToken(QUuid handoff, const QString& note, int64_t revision, int64_t remoteRevision,
                               double width, double height, double scale);

  private:
    // Opens the note with no push animation while the picture covers it, then flies the picture on.
    // Reads nothing of these actions: the screen that owns them may go as the note opens.
    static void openUnderPicture(AppCoordinator& coordinator, const EntityID<NoteKind>& note, bool replacing);

    QPointer<AppCoordinator> coordinator_;
};

} // namespace orvi
