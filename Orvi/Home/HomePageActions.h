#pragma once

#include "Orvi/Domain/Route.h"
#include "Orvi/Home/HomeResize.h"
#include "Orvi/Home/HomeTile.h"
#include "Orvi/Home/HomeTileView.h"
#include "OrviCore/Home/HomeLayout.h"

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <string>

namespace orvi {

// The tile being carried: where it stood when it was lifted, its frame there in page coordinates,
// and the finger's translation since.
struct Carried {
    std::string id;
    TilePlacement from;
    QRectF rect;
    QSizeF drag;
    friend bool operator==(const Carried&, const Carried&) = default;
};

// What a home page asks of its screen. Every callback is always set.
struct HomePageActions {
    std::function<void(const Route&)> open;
    ContinueDrawing continueLatest;
    CreateNewNote newNote;
    std::function<void(const TilePlacement&)> lift;
    // The translation and the finger's horizontal position in the window.
    std::function<void(QSizeF, double)> carry;
    std::function<void(QSizeF)> drop;
    // The tile in edit mode; none leaves edit mode.
    std::function<void(const std::optional<std::string>&)> menu;
    std::function<void(const std::string&)> pin;
    std::function<void(const std::string&)> unpin;
    std::function<void(const HomeTile&)> remove;
    std::function<void(const HomeTile&)> repairStreak;
    std::function<void(const std::string&, const GridSpan&)> previewResize;
    // None when the resize ended where it began.
    std::function<void(const std::string&, const std::optional<GridSpan>&)> resize;
    // A swiped tile's copy for the screen to draw above everything, none once it is let go.
    std::function<void(const std::string&, std::optional<HomeSwipePreview>)> swipePreview;
    // A sideways drag on a tile, for the pager: its travel so far and whether it ended.
    std::function<void(double, bool)> horizontalDrag;
};

} // namespace orvi
