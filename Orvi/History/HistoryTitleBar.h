#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvi {

class OrviText;

// The history's title bar: back on the left; on the right the GIF button, a progress ring while a
// GIF is made, and the remove button when the newest revision may be removed; between them the
// focused revision's date and authors. Main thread.
class HistoryTitleBar : public QWidget {
    Q_OBJECT
  public:
    struct Look {
        QString title;
        std::optional<QString> subtitle;
        bool gifButton = false;
        // The progress of the GIF being made, when one is.
        std::optional<float> gifProgress;
        bool removeButton = false;
        bool removing = false;
        friend bool operator==(const Look&, const Look&) = default;
    };

    HistoryTitleBar(std::function<void()> back, std::function<void()> gif, std::function<void()> remove,
                    QWidget* parent = nullptr);

    void present(const Look& look);

    // The GIF button's label: its percentage truncated while one is made.
    static QString gifLabel(std::optional<float> progress);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place();

    Look look_;
    QAbstractButton* back_;
    QAbstractButton* gif_;
    QAbstractButton* remove_;
    QWidget* titles_;
    OrviText* title_;
    OrviText* subtitle_;
};

} // namespace orvi
