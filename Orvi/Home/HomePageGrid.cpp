#include "Orvi/Home/HomePageGrid.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QPropertyAnimation>

namespace orvi {

HomePageGrid::HomePageGrid(int page, QWidget* parent) : QWidget(parent), page_(page) {
    accessibility::setIdentifier(this, "home.page." + QString::number(page));
}

void HomePageGrid::setTiles(const std::vector<Placed>& placed, int64_t nowMillis,
                            const Configure& configure) {
    placed_ = placed;
    std::map<std::string, HomeTileView*> kept;
    for (const auto& each : placed_) {
        auto found = tiles_.find(each.tile.id());
        HomeTileView* view = nullptr;
        if (found != tiles_.end()) {
            view = found->second;
            tiles_.erase(found);
        } else {
            view = new HomeTileView(this);
            configure(*view);
            view->setVisible(true);
        }
        view->setTile(each.tile, nowMillis, each.pinned, false, each.dimmed);
        kept.emplace(each.tile.id(), view);
    }
    for (auto& [id, view] : tiles_) {
        view->deleteLater();
    }
    tiles_ = std::move(kept);
    place(true);
}

HomeTileView* HomePageGrid::tileView(const std::string& id) const {
    const auto found = tiles_.find(id);
    return found == tiles_.end() ? nullptr : found->second;
}

void HomePageGrid::resizeEvent(QResizeEvent*) {
    place(false);
}

void HomePageGrid::place(bool animated) {
    const auto geometry = grid();
    for (const auto& each : placed_) {
        auto* view = tiles_.at(each.tile.id());
        const auto target =
            geometry.frame(each.placement.column, each.placement.row, each.placement.size).toRect();
        if (!animated || view->geometry().isEmpty() || UIEnvironment::shared().reduceMotion()) {
            view->setGeometry(target);
            continue;
        }
        if (view->geometry() == target) {
            continue;
        }
        auto* move = new QPropertyAnimation(view, "geometry", view);
        move->setDuration(300);
        move->setEasingCurve(QEasingCurve::OutBack);
        move->setEndValue(target);
        move->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

} // namespace orvi
