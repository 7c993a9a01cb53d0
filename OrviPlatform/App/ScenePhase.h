#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace orvi {

// Where the app stands with the person: in front and taking input, visible but not taking input,
// or out of sight.
enum class ScenePhase { active, inactive, background };

// Follows the scene phase of the app's one window. Qt's application state gives the phase where
// the platform reports it; xcb and offscreen only derive active and inactive from focus, so a
// window that is minimised, hidden or closed also counts as background. The first phase is
// reported once, when the window is first shown; later ones only when the phase changes.
class ScenePhaseWatch : public QObject {
    Q_OBJECT
  public:
    explicit ScenePhaseWatch(QWidget* window);

    // None until the window was first shown.
    std::optional<ScenePhase> phase() const { return phase_; }

  Q_SIGNALS:
    void phaseChanged(orvi::ScenePhase phase);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void update();
    ScenePhase derived() const;

    QPointer<QWidget> window_;
    std::optional<ScenePhase> phase_;
};

} // namespace orvi
