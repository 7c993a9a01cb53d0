#pragma once

#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/NewNote/StickerStudio/StickerLibrarySheetModel.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace orvi {

class Alert;
class StatusChip;
class StickerTileGrid;

// One saved sticker: its picture on a rounded square, fetched and shrunk to a thumbnail once it is
// first drawn, the pending caption, and the menu with delete. Identifier "stickers.tile".
class StickerTile : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int thumbnailSide = 384;

    StickerTile(StickerLibraryStore* library, SavedStickerEntry entry, std::function<void()> use,
                std::function<void()> remove, QWidget* parent = nullptr);

    const SavedStickerEntry& entry() const { return entry_; }
    const std::optional<QImage>& image() const { return image_; }
    bool loaded() const { return loaded_; }
    void askDelete() const { remove_(); }
    // Ends the work this started, waiting for it: for its parent, while the parent is still whole.
    void endWork() { tasks_.end(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override;

  private:
    QCoro::Task<> loadThumbnail();
    void openMenu(QPoint at);

    StickerLibraryStore* library_;
    SavedStickerEntry entry_;
    std::function<void()> remove_;
    QWidget* more_;
    std::optional<QImage> image_;
    bool loaded_ = false;
    bool loading_ = false;
    SpinnerTurn turn_{this};
    TaskScope tasks_;
};

// The sheet of saved stickers: the header with the create button, the failure chip, and a spinner,
// the empty state or the two-column grid; deleting asks in an alert over the window. It lists when
// it is made. Main thread.
class StickerLibrarySheet : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    StickerLibrarySheet(StickerLibraryStore* library, StickerLibrarySheetModel::Actions actions,
                        QWidget* parent = nullptr);
    ~StickerLibrarySheet() override;

    StickerLibrarySheetModel& model() const { return *model_; }
    // Ends the work of the sheet, its tiles and its model, waiting for it: for its parent, while the
    // parent is still whole, and for itself before it comes apart.
    void endWork() override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void fitGrid();
    void showAlert(bool shown);

    StickerLibrarySheetModel* model_;
    StatusChip* chip_;
    QWidget* spinner_;
    QWidget* empty_;
    QScrollArea* scroll_;
    StickerTileGrid* grid_;
    QPointer<Alert> alert_;
    TaskScope tasks_;
};

} // namespace orvi
