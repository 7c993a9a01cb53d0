#pragma once

#include <QWidget>

#include <vector>

namespace orvi {

// Shows the first of its variants whose preferred width fits its own width, else the last; chosen
// again on every resize and text-size change.
class FirstThatFits : public QWidget {
    Q_OBJECT
  public:
    explicit FirstThatFits(std::vector<QWidget*> variants, QWidget* parent = nullptr);

    QWidget* shownVariant() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QWidget* fitting(int width) const;
    void choose();

    std::vector<QWidget*> variants_;
};

} // namespace orvi
