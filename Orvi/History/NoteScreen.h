#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <variant>

namespace orvi {

class CanvasPictures;
class NoteRepository;
class OrviText;

// One note shown read-only, where there is no history to read: loading, offline, failed, or the
// drawing with its marks counted for screen readers. Main thread.
class NoteScreen : public QWidget {
    Q_OBJECT
  public:
    struct Loading {};
    struct Offline {};
    struct Failed {};
    struct Shown {
        QImage picture;
        int64_t marks = 0;
        int64_t updatedAt = 0;
    };
    using Phase = std::variant<Loading, Offline, Failed, Shown>;

    // Without notes the load fails; the pictures store serves the stickers. Both outlive the screen.
    NoteScreen(EntityID<NoteKind> noteId, NoteRepository* notes, std::shared_ptr<CanvasPictures> pictures,
               QWidget* parent = nullptr);

    const Phase& phase() const { return phase_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    class Drawing;
    QCoro::Task<> load();
    void showPhase();

    EntityID<NoteKind> noteId_;
    NoteRepository* notes_;
    std::shared_ptr<CanvasPictures> pictures_;
    Phase phase_ = Loading{};
    QWidget* spinner_;
    OrviText* message_;
    Drawing* drawing_;
    bool loaded_ = false;
    TaskScope tasks_;
};

} // namespace orvi
