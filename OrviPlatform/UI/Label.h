#pragma once

#include <QLabel>

namespace orvi {

// A text label of our own class, so that the accessibility values and header traits given to it
// through `accessibility::` reach assistive technologies (Qt serves its own QLabel itself).
class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr) : QLabel(text, parent) {}
};

} // namespace orvi
