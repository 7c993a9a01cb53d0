#pragma once

#include <QWidget>

namespace orvi {

// The line between the items in use and the rest: a caption between two 1-pt bars.
class SeparatorLine : public QWidget {
    Q_OBJECT
  public:
    SeparatorLine(const QString& textKey, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
};

} // namespace orvi
