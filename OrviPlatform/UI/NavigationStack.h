#pragma once

#include "OrviPlatform/UI/ObservableObject.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QVariantAnimation;

namespace orvi {

// A screen that handles going back itself (it may ask before it leaves): the stack's back requests
// go to it instead of popping it.
class BackHandling {
  public:
    virtual ~BackHandling() = default;
    virtual void goBack() = 0;
};

// A stack of screens over a root screen. It does not decide what is shown: its owner tells it how
// many screens to keep and builds the new ones (see `bindNavigationPath`). It reports the user's wish
// to go back (a back button calling `requestBack`, Escape, a drag from the left edge) through
// `backRequested`, and the owner pops; a top screen that handles back itself is asked instead.
class NavigationStack : public QWidget {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*(std::size_t index)>;

    explicit NavigationStack(QWidget* root, QWidget* parent = nullptr);

    // Keeps the first `keep` screens above the root, destroys the rest, and builds screens `keep` up to
    // `depth` with `build`. The new top slides in (or the old top out) when animated.
    void rebuild(std::size_t keep, std::size_t depth, const Builder& build);

    std::size_t depth() const { return screens_.size(); }
    QWidget* root() const { return root_; }
    // The screen at `index` above the root (0 is the first pushed).
    QWidget* screen(std::size_t index) const { return screens_.at(index); }
    QWidget* top() const { return screens_.empty() ? root_ : screens_.back(); }

    // Pushes and pops slide unless turned off here or by Reduce Motion.
    void setAnimated(bool animated) { animated_ = animated; }
    bool isAnimating() const;

  public Q_SLOTS:
    void requestBack();

  Q_SIGNALS:
    void backRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class EdgeSwipe;

    void place(QWidget* screen);
    void slide(QWidget* incoming, QWidget* outgoing, bool forward);
    static void release(QWidget* screen);
    void finishSlide();
    void raiseEdge();

    QWidget* root_;
    std::vector<QWidget*> screens_;
    EdgeSwipe* edge_;
    QPointer<QVariantAnimation> slide_;
    QPointer<QWidget> leaving_; // popped, shown until its slide ends
    bool animated_ = true;
};

// Binds a stack to a path of routes held by `model`, both ways: after every change of the model the
// stack keeps the screens of the unchanged prefix (with their widgets and models), destroys the popped
// ones and builds pushed routes with `build`; going back writes the path without its top.
template <class Route>
void bindNavigationPath(NavigationStack* stack, ObservableObject* model,
                        std::function<std::vector<Route>()> path,
                        std::function<void(std::vector<Route>)> setPath,
                        std::function<QWidget*(const Route&)> build) {
    auto shown = std::make_shared<std::vector<Route>>();
    auto sync = [stack, shown, path, build] {
        std::vector<Route> next = path();
        if (next == *shown) {
            return;
        }
        std::size_t keep = 0;
        while (keep < shown->size() && keep < next.size() && (*shown)[keep] == next[keep]) {
            ++keep;
        }
        *shown = next;
        stack->rebuild(keep, next.size(), [&](std::size_t index) { return build(next[index]); });
    };
    follow(model, stack, sync);
    QObject::connect(stack, &NavigationStack::backRequested, stack, [path, setPath] {
        std::vector<Route> next = path();
        if (!next.empty()) {
            next.pop_back();
            setPath(std::move(next));
        }
    });
}

} // namespace orvi
