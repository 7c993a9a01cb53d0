#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace orvi {

class CanvasModel;
class CommentsKeyboard;

// The comment composer at the bottom of the screen: collapsed, a round comments icon that closes
// the thread; expanded, a capsule with the icon, the text field and the send button, the last
// send's problem above it. It covers the whole area but takes touches only on its column; the rest
// reach what lies beneath. Identifiers "canvas.comments-icon", "canvas.comment-field",
// "canvas.comment-send", "canvas.comment-problem".
class CommentsComposer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int collapsedSide = 52;
    static constexpr int expandedHeight = 72;

    CommentsComposer(CanvasModel& model, CommentsKeyboard& keyboard, QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    bool expanded() const { return expanded_; }
    // Whether the draft may be sent now.
    static bool canSend(const CanvasModel& model);
    // The distance from the area's bottom to the capsule's bottom edge.
    static double capsuleBottom(double lift, double capsuleHeight);
    // Where the capsule and the problem line stand now.
    QRect capsuleRect() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void place();
    QString problemKey() const;
    QSize capsuleSize() const;

    CanvasModel& model_;
    CommentsKeyboard& keyboard_;
    bool expanded_ = false;
    bool composing_ = false;
    QWidget* icon_;
    QPlainTextEdit* field_;
    QWidget* send_;
    QWidget* problem_;
};

} // namespace orvi
