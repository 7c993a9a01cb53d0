#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace orvi {

// A banner between the conversation's top bar and its notes: a text on the dark panel in a rounded
// rectangle outlined in its accent colour. Tappable when given an action.
class ConversationBanner : public QAbstractButton {
    Q_OBJECT
  public:
    ConversationBanner(const QString& text, QColor accent, std::function<void()> action,
                       QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF textRect(double width) const;

    QColor accent_;
};

} // namespace orvi
