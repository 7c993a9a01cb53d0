#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractScrollArea;

namespace orvi {

// A column of rows inside a scrolling area whose widgets exist only while their row is on screen or
// within half a screen of it; the others are counted by their last measured height, or by the mean
// of the measured ones until they are first made. So a long list costs what its visible rows cost.
// Main thread.
class LazyColumn : public QWidget {
    Q_OBJECT
  public:
    // Makes the widget of row `index` when it comes near the screen; the column takes it.
    using Make = std::function<QWidget*(std::size_t index)>;

    LazyColumn(QAbstractScrollArea* area, int spacing, QWidget* parent = nullptr);

    // The rows anew, one key each. A row whose key was there before keeps its widget and height;
    // the widgets of keys that went are deleted once control returns to the event loop, since the
    // tap that led here may still be running inside one of them.
    void setRows(const std::vector<std::string>& keys, Make make);

    std::size_t count() const { return rows_.size(); }
    // The widget of row `index` while it has one.
    QWidget* built(std::size_t index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row {
        std::string key;
        QWidget* widget = nullptr;
        int height = -1; // at `measuredWidth_`; -1 until measured
    };

    // Makes the rows near the screen, lets go of the others and places each at its height.
    void place();
    int measure(QWidget* widget) const;
    int estimate() const;
    static void release(QWidget* widget);

    QPointer<QAbstractScrollArea> area_;
    int spacing_;
    Make make_;
    std::vector<Row> rows_;
    int measuredWidth_ = -1;
    int totalHeight_ = 0;
    bool placing_ = false;
};

} // namespace orvi
