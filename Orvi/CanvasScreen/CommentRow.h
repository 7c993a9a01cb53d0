#pragma once

#include "OrviCore/Drawing/NoteComment.h"

#include <QWidget>

#include <cstdint>
#include <functional>

namespace orvi {

class CanvasModel;

// One comment of the thread: the author's name, the text on a bubble and its state or age; the
// user's own at the trailing edge, others' at the leading edge beside an avatar of their initials.
// An own comment that could not be saved offers a retry. A tap on the bubble goes nowhere.
class CommentRow : public QWidget {
    Q_OBJECT
  public:
    // `now` is the wall clock in milliseconds since 1970, read once as the row is built.
    CommentRow(const NoteComment& comment, const CanvasModel& model, int64_t now, int width,
               std::function<void()> retry, QWidget* parent = nullptr);

    const NoteComment& comment() const { return comment_; }
    // The age of a comment as its row shows it.
    static QString age(int64_t createdAt, int64_t now);
    // The first two letters of a name, upper-cased; "?" without any.
    static QString initials(const QString& name);

  private:
    NoteComment comment_;
};

} // namespace orvi
