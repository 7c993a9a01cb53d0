#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace orvi {

class CanvasModel;

// One button of a status row: its title key and what it does.
struct StatusAction {
    QString title;
    std::function<void()> perform;
};

// One capsule of the status line: a text shown as it stands, the accessibility identifier, the
// buttons, and a key that tells rows apart.
struct StatusRow {
    QString key;
    QString message;
    QString identifier;
    std::vector<StatusAction> actions;
};

// The rows the status line shows for the model, top to bottom: the tool's hint, the failures of a
// picture, the picture limit, a fill, opening, the drawings waiting and refused, who posted, a
// conversation that closed, a new note that failed and a save that failed. The buttons act on the model; what
// they start is held in `tasks`. Main thread.
std::vector<StatusRow> canvasStatusRows(CanvasModel& model, TaskScope& tasks);

// The status line: a column of small dark capsules over the canvas, a pure view of the model. A
// row without buttons lets every touch through. Identifier "canvas.status".
class CanvasStatus : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    explicit CanvasStatus(CanvasModel& model, QWidget* parent = nullptr);

    const std::vector<StatusRow>& rows() const { return rows_; }
    // Ends the work this started, waiting for it: for its parent, while the parent is still whole.
    void endWork() override { tasks_.end(); }

  private:
    void rebuild();

    CanvasModel& model_;
    std::vector<StatusRow> rows_;
    TaskScope tasks_;
};

} // namespace orvi
