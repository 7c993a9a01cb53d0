#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;

namespace orvi {

// A row whose content a sideways drag moves aside to uncover a button at the edge it leaves: a
// drag to the right uncovers the leading action, one to the left the trailing action. A drag past
// half the button's width leaves it uncovered, a shorter one springs back; however far the drag
// goes, an action runs only when its button is tapped. Tapping the content of an open row closes it.
// A button shows only while uncovered.
class SwipeActionsRow : public QWidget {
    Q_OBJECT
  public:
    struct Action {
        QString label;
        QString identifier;
        uint32_t fill;
        std::function<void()> run;
    };
    static constexpr int actionWidth = 96;

    SwipeActionsRow(QWidget* content, std::optional<Action> leading, std::optional<Action> trailing,
                    QWidget* parent = nullptr);

    // How far the content stands aside now: positive uncovers the leading action.
    int offset() const { return offset_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QAbstractButton* actionButton(const Action& action);
    void watch(QObject* object);
    void setOffset(int offset);

    QWidget* content_;
    QPointer<QAbstractButton> leading_;
    QPointer<QAbstractButton> trailing_;
    int offset_ = 0;
    std::optional<QPoint> pressed_;
    int pressedOffset_ = 0;
    bool dragging_ = false;
};

} // namespace orvi
