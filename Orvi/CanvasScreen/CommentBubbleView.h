#pragma once

#include <QWidget>

namespace orvi {

class OrviText;

// A live comment beside its author: the text, at most two lines, on a bordered card at most 220
// points wide; the author's name is told only to accessibility. Identifier "canvas.comment-bubble".
class CommentBubbleView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int widest = 220;

    CommentBubbleView(const QString& name, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    OrviText* text_;
};

} // namespace orvi
