#include "Orvi/NewNote/StickerStudio/StickerLibrarySheet.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/CircleButton.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviMenu.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/NewNote/StickerLibrary/StickerLibraryStore.h"
#include "Orvi/NewNote/StickerStudio/StatusChip.h"
#include "Orvi/NewNote/StickerStudio/StickerSpinner.h"
#include "Orvi/Tools/CanvasHeader.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/Overlays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QThreadPool>
#include <QVBoxLayout>

namespace orvi {

namespace {

constexpr double tileRadius = 16;
constexpr int gridSpacing = 12;
constexpr int gridSide = 16;

// The PNG bytes as a thumbnail within 384 × 384; none when they do not decode.
std::optional<QImage> thumbnail(const std::string& png) {
    const std::span bytes(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    auto surface = ImageDecoder::decode(bytes, StickerTile::thumbnailSide, StickerTile::thumbnailSide);
    if (!surface) {
        return std::nullopt;
    }
    return surfaceView(*surface)
        .scaled(StickerTile::thumbnailSide, StickerTile::thumbnailSide, Qt::KeepAspectRatio,
                Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The empty library: the sticker icon, the text and the create button.
QWidget* emptyState(std::function<void()> create) {
    auto* empty = new QWidget;
    accessibility::setIdentifier(empty, "stickers.empty");
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(16);
    auto* icon = new QWidget;
    icon->setFixedSize(48, 48);
    accessibility::setHidden(icon);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* iconLabel = new Label({}, icon);
    iconLabel->setPixmap(iconImage(OrviIcon::sticker, colorFromARGB(OrviColour::accent), {48, 48}));
    iconLabel->setGeometry(0, 0, 48, 48);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new OrviText(localized("sticker_library_empty"), OrviTextStyle::bodyMedium,
                              ThemeColour::fixed(OrviColour::muted));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* button = new OrviPrimaryButton("sticker_create", false, std::nullopt, std::move(create));
    accessibility::setIdentifier(button, "stickers.empty.create");
    column->addWidget(button, 0, Qt::AlignHCenter);
    return empty;
}

// The tile's menu button: the vertical ellipsis in a 44-pt circle.
class MoreButton : public CircleButton {
  public:
    explicit MoreButton(std::function<void()> open) : CircleButton(std::move(open)) {
        setFixedSize(44, 44);
        setIcon(iconImage(OrviIcon::ellipsisVertical, colorFromARGB(OrviColour::muted), {20, 20}));
        setIconSize({20, 20});
        accessibility::setIdentifier(this, "stickers.tile.more");
        accessibility::setLabel(this, localized("sticker_more"));
    }
};

} // namespace

// Two columns of square tiles 12 pt apart, padded 16 at the sides, 8 above and 24 below.
class StickerTileGrid : public QWidget {
  public:
    static constexpr int top = 8;
    static constexpr int bottom = 24;

    void setTiles(std::vector<StickerTile*> tiles) {
        for (StickerTile* tile : tiles_) {
            delete tile;
        }
        tiles_ = std::move(tiles);
        for (StickerTile* tile : tiles_) {
            tile->setParent(this);
            tile->show();
        }
        place();
    }
    const std::vector<StickerTile*>& tiles() const { return tiles_; }
    int heightFor(int width) const {
        const int rows = int(tiles_.size() + 1) / 2;
        return top + bottom + rows * side(width) + std::max(0, rows - 1) * gridSpacing;
    }

  protected:
    void resizeEvent(QResizeEvent*) override { place(); }

  private:
    static int side(int width) { return std::max(10, (width - 2 * gridSide - gridSpacing) / 2); }
    void place() {
        const int tile = side(width());
        for (size_t index = 0; index < tiles_.size(); ++index) {
            const int column = int(index % 2);
            const int row = int(index / 2);
            tiles_[index]->setGeometry(gridSide + column * (tile + gridSpacing),
                                       top + row * (tile + gridSpacing), tile, tile);
        }
    }

    std::vector<StickerTile*> tiles_;
};

StickerTile::StickerTile(StickerLibraryStore* library, SavedStickerEntry entry, std::function<void()> use,
                         std::function<void()> remove, QWidget* parent)
    : QAbstractButton(parent), library_(library), entry_(std::move(entry)), remove_(std::move(remove)) {
    accessibility::setIdentifier(this, "stickers.tile");
    accessibility::setLabel(this, localized("sticker_preview"));
    accessibility::setValue(this, localized("sticker_use"));
    accessibility::setActions(this, {{localized("sticker_delete"), remove_}});
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [use = std::move(use)] { use(); });
    more_ = new MoreButton([this] { openMenu(mapToGlobal(QPoint(width() - 22, 22))); });
    more_->setParent(this);
}

void StickerTile::resizeEvent(QResizeEvent*) {
    more_->move(width() - more_->width(), 0);
}

bool StickerTile::hitButton(const QPoint& position) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), tileRadius, tileRadius);
    return shape.contains(position);
}

void StickerTile::openMenu(QPoint at) {
    auto* menu = new OrviMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName("stickers.tile.menu");
    auto* remove = menu->addAction(iconImage(OrviIcon::trash2, colorFromARGB(OrviColour::error), {20, 20}),
                                   localized("sticker_delete"));
    connect(remove, &QAction::triggered, this, [this] { remove_(); });
    menu->popup(at);
}

void StickerTile::contextMenuEvent(QContextMenuEvent* event) {
    openMenu(event->globalPos());
}

// Fetched when the tile is first drawn: tiles scrolled out of sight fetch nothing.
QCoro::Task<> StickerTile::loadThumbnail() {
    loading_ = true;
    turn_.setRunning(true);
    if (library_) {
        auto png = co_await library_->pngData(entry_.id);
        if (png) {
            auto decoding = [bytes = std::move(*png)] { return thumbnail(bytes); };
            auto image = co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
            image_ = std::move(image);
        }
    }
    loaded_ = true;
    turn_.setRunning(false);
    update();
}

void StickerTile::paintEvent(QPaintEvent*) {
    if (!loading_) {
        tasks_.start(loadThumbnail());
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colorFromARGB(OrviColour::outline), 1));
    painter.setBrush(colorFromARGB(OrviColour::surface));
    painter.drawRoundedRect(square, tileRadius, tileRadius);
    const QRectF inner = QRectF(rect()).adjusted(16, 16, -16, -16);
    if (image_) {
        painter.drawImage(centredPicture(image_->size(), inner, Qt::KeepAspectRatio), *image_);
    } else if (!loaded_) {
        paintSpinnerArc(painter, QRectF(rect()).center(), 12, 3, colorFromARGB(OrviColour::accent),
                        turn_.angle());
    }
    if (entry_.pending) {
        painter.setFont(fontOf(OrviTextStyle::labelSmall));
        painter.setPen(colorFromARGB(OrviColour::muted));
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignBottom,
                         localized("sticker_pending"));
    }
}

StickerLibrarySheet::StickerLibrarySheet(StickerLibraryStore* library,
                                         StickerLibrarySheetModel::Actions actions, QWidget* parent)
    : QWidget(parent) {
    model_ = new StickerLibrarySheetModel(library, std::move(actions), this);
    accessibility::setIdentifier(this, "stickers");
    auto* column = layout::column(this);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 8, 0);
    header->setSpacing(0);
    header->addWidget(new BandTitle("sticker_library"));
    header->addStretch();
    header->addSpacing(8);
    header->addWidget(new BandButton(OrviIcon::plus, "sticker_create", true, "stickers.create",
                                     [this] { model_->create(); }));
    column->addLayout(header);
    chip_ = new StatusChip("sticker_failed", true);
    accessibility::setIdentifier(chip_, "stickers.failed");
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 4, 16, 4);
    chipRow->addWidget(chip_);
    column->addLayout(chipRow);
    spinner_ = new StickerSpinner;
    spinner_->setMinimumHeight(160);
    accessibility::setIdentifier(spinner_, "stickers.loading");
    column->addWidget(spinner_);
    empty_ = emptyState([this] { model_->create(); });
    column->addWidget(empty_);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // The grid sizes itself from the viewport's width, so the scroll bars never resize it.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    grid_ = new StickerTileGrid;
    scroll_->setWidget(grid_);
    // The scroll area fills its widget by default; the sheet's fill shows through instead.
    grid_->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    column->addWidget(scroll_, 1);
    column->addStretch();
    follow(model_, this, [this] { refresh(); });
    tasks_.start(model_->load());
}

StickerLibrarySheet::~StickerLibrarySheet() {
    endWork();
    delete alert_;
}

void StickerLibrarySheet::endWork() {
    for (StickerTile* tile : findChildren<StickerTile*>()) {
        tile->endWork();
    }
    model_->endWork();
    tasks_.end();
}

QSize StickerLibrarySheet::sizeHint() const {
    return {390, 600};
}

void StickerLibrarySheet::refresh() {
    const StickerLibrarySheetModel& model = *model_;
    chip_->setVisible(model.failed());
    const auto& rows = model.rows();
    spinner_->setVisible(!rows);
    empty_->setVisible(rows && rows->empty());
    scroll_->setVisible(rows && !rows->empty());
    std::vector<std::string> shown;
    for (const StickerTile* tile : grid_->tiles()) {
        shown.push_back(tile->entry().id);
    }
    std::vector<std::string> wanted;
    for (const auto& entry : rows.value_or(std::vector<SavedStickerEntry>{})) {
        wanted.push_back(entry.id);
    }
    if (shown != wanted || (rows && grid_->tiles().size() != rows->size())) {
        std::vector<StickerTile*> tiles;
        for (const auto& entry : rows.value_or(std::vector<SavedStickerEntry>{})) {
            StickerLibrarySheetModel* sheet = model_;
            tiles.push_back(new StickerTile(
                model.library(), entry, [this, sheet, id = entry.id] { tasks_.start(sheet->useSticker(id)); },
                [sheet, id = entry.id] { sheet->askDelete(id); }));
        }
        grid_->setTiles(std::move(tiles));
        fitGrid();
    }
    showAlert(model.deleting().has_value());
}

void StickerLibrarySheet::showAlert(bool shown) {
    if (shown == !alert_.isNull()) {
        return;
    }
    if (!shown) {
        alert_->dismiss();
        return;
    }
    StickerLibrarySheetModel* model = model_;
    alert_ = new Alert(window(), localized("sticker_delete_title"), localized("sticker_delete_body"),
                       {{localized("sticker_delete"), "stickers.delete.confirm", Alert::Role::destructive,
                         [model] { model->confirmDelete(); }},
                        {localized("common_cancel"), "stickers.delete.cancel", Alert::Role::cancel,
                         [model] { model->cancelDelete(); }}});
    alert_->show();
    alert_->raise();
}

void StickerLibrarySheet::fitGrid() {
    const int width = scroll_->viewport()->width();
    grid_->resize(width, grid_->heightFor(width));
}

bool StickerLibrarySheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) {
        fitGrid();
    }
    return QWidget::eventFilter(watched, event);
}

void StickerLibrarySheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::fieldSurface));
}

} // namespace orvi
