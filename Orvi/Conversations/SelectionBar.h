#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

class OrviText;

// The top row while notes are chosen: stop choosing, how many are chosen, and delete them.
class SelectionBar : public QWidget {
    Q_OBJECT
  public:
    SelectionBar(std::function<void()> stop, std::function<void()> remove, QWidget* parent = nullptr);

    void setCount(int64_t count);

  private:
    OrviText* count_;
};

} // namespace orvi
