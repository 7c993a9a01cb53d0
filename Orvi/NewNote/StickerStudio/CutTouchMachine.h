#pragma once

#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

namespace orvi {

// What the cut screen's touch surface makes of raw touches: a one-finger stroke (once the finger has
// gone 8 points from where it landed) or a two-finger pinch measured on the first two fingers down,
// each pinch call relative to the one before. A gesture that became a pinch stays one until every
// finger has lifted. Handlers are called synchronously, in order. Main thread.
class CutTouchMachine {
  public:
    enum class Phase { began, moved, ended, cancelled };
    struct Touch {
        int id;
        QPointF at;
    };
    using Stroke = std::function<void(Phase, QPointF)>;
    using Pinch = std::function<void(double scale, double dx, double dy, double x, double y)>;

    static constexpr double strokeDistance = 8;

    // Replaced handlers take effect from the next event, also in the middle of a gesture.
    Stroke stroke = [](Phase, QPointF) {};
    Pinch pinch = [](double, double, double, double, double) {};

    void began(const std::vector<Touch>& touches);
    // The new places of touches that are down; the others stay where they were.
    void moved(const std::vector<Touch>& touches);
    void ended(const std::vector<int>& ids) { finish(ids, false); }
    void cancelled(const std::vector<int>& ids) { finish(ids, true); }

    bool isIdle() const { return active_.empty(); }

  private:
    struct Measurement {
        QPointF centre;
        double span;
    };

    std::optional<Measurement> measure() const;
    void finish(const std::vector<int>& ids, bool cancelled);

    std::vector<Touch> active_; // in landing order
    std::optional<QPointF> downAt_;
    bool stroking_ = false;
    bool pinched_ = false;
    std::optional<Measurement> last_;
};

} // namespace orvi
