#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

class OrviButton;

// Asks whether to keep an unsent drawing as a draft: the screen darkened, and a card standing on the
// bottom edge with a cloud, the question and discard, cancel and save. A tap on the darkened area,
// like the escape gesture, cancels; the card itself decides nothing. Identifier "canvas.leave".
class CanvasLeaveCard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int buttonSpacing = 12;

    CanvasLeaveCard(std::function<void()> discard, std::function<void()> cancel, std::function<void()> save,
                    QWidget* parent = nullptr);

    QWidget* card() const { return card_; }
    // Whether the three buttons stand in one row; a column when they do not fit.
    bool buttonsInRow() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    std::function<void()> cancel_;
    QWidget* card_;
    QWidget* buttons_;
};

} // namespace orvi
