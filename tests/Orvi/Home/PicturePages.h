#pragma once

#include "Orvi/Home/HomePager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// Home pages of one-cell tiles in an offscreen window, each tile showing one of `pictureCount`
// drawings of their own colours, six a page, for the benches and tests of the pages.
struct PicturePages {
    static constexpr int tilesPerPage = 6;

    QTemporaryDir folder;
    QWidget window;
    QSize pictureSize;
    std::vector<HomeTile> tiles;
    std::vector<TilePlacement> placements;
    // The tile being carried: the others are dimmed and the cells outlined.
    std::optional<std::string> carrying;
    HomePager* pager = nullptr;

    PicturePages(int pages, int pictureCount, QSize pictureSize, QSize windowSize)
        : pictureSize(pictureSize) {
        for (int index = 0; index < pages * tilesPerPage; ++index) {
            const auto id = "c" + std::to_string(index);
            tiles.push_back(HomeTile{
                .conversation =
                    Conversation{.conversationId = EntityID<ConversationKind>(id), .name = "Tile " + id},
                .title = "Tile " + id,
                .latest = LatestNote{EntityID<NoteKind>("n" + id),
                                     EntityID<RevisionKind>("r" + std::to_string(index % pictureCount)), 1},
                .picture = path(index % pictureCount).toStdString()});
            const int cell = index % tilesPerPage;
            placements.push_back({id, index / tilesPerPage, cell % 2, cell / 2, TileSize::oneByOne});
        }
        pager = new HomePager(
            [](int page, QWidget* parent) {
                return new HomePageGrid(page, HomePageActions{}, std::make_shared<HomeTileMotion>(), parent);
            },
            [this](HomePageGrid& grid) {
                HomePageGrid::State state{.carrying = carrying};
                for (size_t index = 0; index < tiles.size(); ++index) {
                    if (placements[index].page == grid.page()) {
                        state.placed.push_back({placements[index], tiles[index], false});
                    }
                }
                grid.setState(std::move(state));
            },
            &window);
        window.resize(windowSize);
        pager->setGeometry(window.rect());
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        pager->setCount(pages);
    }

    // The file of a drawing, written the first time it is asked for.
    QString path(int picture) const {
        const QString file = folder.filePath(QString("drawing-%1.png").arg(picture));
        if (!QFile::exists(file)) {
            QImage drawing(pictureSize, QImage::Format_RGB32);
            QPainter painter(&drawing);
            QLinearGradient shade(0, 0, pictureSize.width(), pictureSize.height());
            shade.setColorAt(0, QColor::fromHsv(picture * 60 % 360, 160, 230));
            shade.setColorAt(1, QColor::fromHsv((picture * 60 + 30) % 360, 200, 90));
            painter.fillRect(drawing.rect(), shade);
            painter.end();
            drawing.save(file);
        }
        return file;
    }
    HomeTileView* view(const std::string& id) const {
        const auto page = placements[std::stoul(id.substr(1))].page;
        auto* grid = pager->pageGrid(static_cast<int>(page));
        return grid ? grid->tileView(id) : nullptr;
    }
    bool picturesShown() const {
        const auto views = pager->findChildren<HomeTileView*>();
        return std::ranges::all_of(views, [](HomeTileView* each) { return each->picture().has_value(); });
    }
    // Lets the shown pages decode their pictures and the views let go of go.
    void settle() {
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } while (waited.elapsed() < 20000 && !picturesShown());
    }
    // Lifts the tile as the home screen does: its look over the pages, which dim the others and
    // outline the cells. Answers where it was lifted, in the pager.
    QRectF lift(const std::string& id) {
        auto* lifted = view(id);
        const QRectF frame = QRectF(lifted->geometry()).translated(lifted->parentWidget()->pos());
        pager->showCarried(lifted->look(lifted->size()), frame);
        carrying = id;
        pager->setCarrying(true);
        pager->refill();
        return frame;
    }
};

} // namespace orvi::testing
