#pragma once

#include "Orvi/Tools/RowReorder.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace orvi {

// A column of rows, one of them the separator, that one row at a time is dragged through: the
// dragged row follows the finger above the others, the rows it passes make room with a 0.2 s
// ease-out, and a drop lands the row without a second movement. The colour sheet's palette and
// tool lists are two such columns.
class ReorderColumn : public QWidget {
    Q_OBJECT
  public:
    // The dragged row's index and the index it would take now; −1 for both while nothing is dragged.
    int64_t dragged() const;
    int64_t target() const;
    // How far a row is drawn from its place now.
    double shownOffset(int64_t row) const;

    // A grip's drag of the row of `id`, and its end.
    void drag(const std::string& id, double dragBy);
    void drop();

    bool hasHeightForWidth() const override { return true; }

    // The look of a row that is not in use: drawn faded.
    static void fade(QWidget* row);

  protected:
    // `width` stands for the list's width until it is laid out.
    ReorderColumn(double spacing, double width, QWidget* parent);

    struct Row {
        std::string id; // empty for the separator
        QWidget* widget;
        double height;
    };
    // Replaces the rows, stacked from `top`; the old ones go once the current event is over.
    void setRows(std::vector<Row> rows, double top);
    const std::vector<Row>& rows() const { return rows_; }
    double rowsHeight() const;
    int64_t separator() const;
    // A dragged row came to rest at a new place; called with animations off.
    virtual void land(const std::string& id, rowReorder::Landing landing) = 0;
    // The look of a row that is or stops being dragged.
    virtual void showDragged(QWidget* row, bool dragged) = 0;
    // Builds the rows again, as after a change of the width.
    virtual void rebuild() = 0;
    double listWidth() const { return listWidth_; }
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::vector<double> targets() const;
    void place();

    double spacing_;
    double listWidth_;
    double top_ = 0;
    std::vector<Row> rows_;
    std::optional<std::string> dragging_;
    double dragBy_ = 0;
    std::vector<double> from_;
    std::vector<double> shown_;
    QVariantAnimation* sliding_ = nullptr;
};

} // namespace orvi
