#pragma once

#include <QWidget>

#include <functional>

namespace orvi {

class OrviText;

// The conversation's top row: the back button, the title centred between the two 44-point ends
// with a heart after it in a partner's conversation, and the menu button (a clear placeholder when
// the screen has no menu).
class ConversationHeader : public QWidget {
    Q_OBJECT
  public:
    ConversationHeader(std::function<void()> back, std::function<void()> menu, QWidget* parent = nullptr);

    void set(const QString& title, bool partner);

  private:
    OrviText* title_;
    QWidget* heart_;
};

} // namespace orvi
