#pragma once

class QObject;

namespace orvi {

// An object of a screen (a widget, a gesture) that holds work of its own: a picture's load, a pulled
// refresh. A scope that waits for its tasks runs the event loop; waiting inside the destructor of a
// parent widget, it would let that loop reach the half-destroyed parent. So the screen ends such work
// in its own destructor body, while it is whole, with `endHeldWork`.
class HeldWork {
  public:
    // Cancels the work and waits for it to end; later work started there ends at once.
    virtual void endWork() = 0;

  protected:
    HeldWork() = default;
    HeldWork(const HeldWork&) = default;
    HeldWork& operator=(const HeldWork&) = default;
    ~HeldWork() = default;
};

// Ends the work of every object below `root` that holds some.
void endHeldWork(QObject& root);

} // namespace orvi
