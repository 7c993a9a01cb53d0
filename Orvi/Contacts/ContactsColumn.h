#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace orvi {

// The contacts list's column: its rows top to bottom, each inset 16 points at the sides and 4
// above and below. A row that was shown before and changes place glides there, at once under
// Reduce Motion; new rows appear in place. The column neither makes nor deletes rows.
class ContactsColumn : public QWidget {
    Q_OBJECT
  public:
    explicit ContactsColumn(QWidget* parent = nullptr);

    void arrange(std::vector<QWidget*> rows);
    const std::vector<QPointer<QWidget>>& rows() const { return rows_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place(bool glide);

    std::vector<QPointer<QWidget>> rows_;
};

} // namespace orvi
