#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace orvi {

class CanvasModel;
class CommentRow;
class CommentsKeyboard;

// The comment thread laid over the drawing: the comments from the bottom up, or a word that there
// are none yet (or that the user may not comment); a tap anywhere but on a comment closes it. A
// new comment of the user's own scrolls into view; those of others leave the list where it is.
// Identifier "canvas.comments-thread".
class CommentsThread : public QWidget {
    Q_OBJECT
  public:
    CommentsThread(CanvasModel& model, CommentsKeyboard& keyboard, QWidget* parent = nullptr);

    // The list's bottom padding above a keyboard lifted by `lift`.
    static double bottomPadding(double lift);
    QScrollArea* list() const { return list_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void refresh();
    void place();
    void retry();
    void drop(CommentRow* row);

    CanvasModel& model_;
    CommentsKeyboard& keyboard_;
    QWidget* closer_;
    QWidget* empty_;
    QScrollArea* list_;
    QWidget* content_;
    QVBoxLayout* rows_;
    std::vector<CommentRow*> shown_;
    std::optional<std::string> lastComment_;
    std::optional<QPointF> pressAt_;
};

} // namespace orvi
