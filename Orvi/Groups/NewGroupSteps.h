#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

// The row at the top of every wizard page: the accent back arrow at the leading edge.
QWidget* newGroupStepBar(std::function<void()> back);

// The three steps of the wizard under a page's main button: done steps show a check, the current
// one its number in ink on accent, later ones their number in grey; texts grow no larger than the
// extra-extra-large Dynamic Type size.
class NewGroupStepIndicator : public QWidget {
    Q_OBJECT
  public:
    enum class State { done, current, notYet };

    explicit NewGroupStepIndicator(int current, QWidget* parent = nullptr);
    static State state(int step, int current);
};

} // namespace orvi
