#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

// "Drag down to draw" under the newest card: a chevron pointing down, the line and the writing
// mascot, one accessibility element whose action opens the note without handing a picture over.
class HistoryEditHint : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryEditHint(std::function<void()> edit, QWidget* parent = nullptr);
};

} // namespace orvi
