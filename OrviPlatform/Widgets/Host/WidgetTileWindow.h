#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvi {

// A placed widget on the desktop: a frameless, translucent, always-on-top tool window of its
// family's size showing the entry as a rounded tile. It drags to move; a click without a drag is a
// tap; its context menu is the host's. Main thread.
class WidgetTileWindow : public QWidget {
    Q_OBJECT
  public:
    explicit WidgetTileWindow(widgets::Family family, QWidget* parent = nullptr);

    void setFamily(widgets::Family family);
    void display(std::shared_ptr<const widgets::Entry> entry);
    const std::shared_ptr<const widgets::Entry>& entry() const { return entry_; }

  Q_SIGNALS:
    void tapped();
    void moved(QPoint position);
    void menuRequested(QPoint globalPosition);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    widgets::Family family_;
    std::shared_ptr<const widgets::Entry> entry_;
    std::optional<QPoint> pressedAt_;
    bool dragging_ = false;
};

} // namespace orvi
