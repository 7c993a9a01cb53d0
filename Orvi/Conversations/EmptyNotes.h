#pragma once

#include <QWidget>

namespace orvi {

// What a conversation with nothing to list shows: the writing mascot, a title and, unless the
// conversation is inaccessible, a line under it. One accessibility element, "conversation.empty".
class EmptyNotes : public QWidget {
    Q_OBJECT
  public:
    explicit EmptyNotes(bool inaccessible, QWidget* parent = nullptr);
};

} // namespace orvi
