#pragma once

#include <QWidget>

namespace orvi {

class OrviText;

// A status caption on a rounded chip, bordered in the danger colour when it reports a failure.
class StatusChip : public QWidget {
    Q_OBJECT
  public:
    StatusChip(const QString& textKey, bool danger, QWidget* parent = nullptr);

    bool danger() const { return danger_; }
    void show(const QString& textKey, bool danger);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviText* text_;
    bool danger_;
};

} // namespace orvi
