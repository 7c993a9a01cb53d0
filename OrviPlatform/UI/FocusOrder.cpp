#include "OrviPlatform/UI/FocusOrder.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <map>

namespace orvi::desktop {

namespace {

// The shown widgets under `widget`, back to front in Qt's stacking order; widgets hidden from
// assistive technologies are left out with everything in them.
void collectShown(QWidget* widget, std::vector<QWidget*>& into) {
    for (QObject* child : widget->children()) {
        auto* shown = qobject_cast<QWidget*>(child);
        if (shown && !shown->isWindow() && !shown->isHidden() && !accessibility::isHidden(shown)) {
            into.push_back(shown);
            collectShown(shown, into);
        }
    }
}

QScrollArea* scrollAreaOf(QWidget* widget) {
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(above)) {
            return area;
        }
    }
    return nullptr;
}

// A control takes Tab when its focus policy says so; a widget of our own that is pressed as a button
// is (a card, a row: what assistive technologies are offered a press action on) is one too.
bool takesTab(QWidget* widget) {
    if (widget->focusPolicy() & Qt::TabFocus) {
        return true;
    }
    return !qobject_cast<QAbstractButton*>(widget) &&
           accessibility::actionNames(widget).contains(QAccessibleActionInterface::pressAction());
}

bool isStop(QWidget* widget) {
    if (!takesTab(widget) || !widget->isEnabled() || widget->focusProxy()) {
        return false;
    }
    // A stop scrolled out of its list is still one: the list scrolls to it. Anything else must show.
    return !widget->visibleRegion().isEmpty() || scrollAreaOf(widget);
}

// Where a stop stands for the reading order; a list's stops stand together as one, `list`.
struct Place {
    QWidget* widget;
    QRect frame;
    QScrollArea* list = nullptr;
};

// Two places share a row when each one's middle lies within the other's height.
bool sameRow(const QRect& a, const QRect& b) {
    const auto within = [](int y, const QRect& r) { return y >= r.top() && y <= r.bottom(); };
    return within(a.center().y(), b) && within(b.center().y(), a);
}

// Rows from top to bottom, each row from left to right.
std::vector<Place> inReadingOrder(std::vector<Place> places) {
    std::ranges::stable_sort(places,
                             [](const Place& a, const Place& b) { return a.frame.top() < b.frame.top(); });
    for (size_t first = 0; first < places.size();) {
        size_t end = first + 1;
        while (end < places.size() && sameRow(places[first].frame, places[end].frame)) {
            ++end;
        }
        std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(first),
                         places.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const Place& a, const Place& b) { return a.frame.left() < b.frame.left(); });
        first = end;
    }
    return places;
}

QRect frameIn(QWidget* widget, QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The outermost list whose contents hold the widget, if any.
QScrollArea* outermostList(QWidget* widget) {
    QScrollArea* outermost = nullptr;
    for (QScrollArea* area = scrollAreaOf(widget); area; area = scrollAreaOf(area)) {
        if (area->widget() && area->widget()->isAncestorOf(widget)) {
            outermost = area;
        }
    }
    return outermost;
}

} // namespace

std::vector<QWidget*> tabStops(QWidget* window) {
    if (!window) {
        return {};
    }
    std::vector<QWidget*> shown;
    collectShown(window, shown);
    // The frontmost overlay keeps the keyboard to itself.
    QWidget* scope = window;
    for (QWidget* widget : shown) {
        if (qobject_cast<Overlay*>(widget)) {
            scope = widget;
        }
    }
    // A list is read whole where it stands, its stops in their places within it: a control floating
    // over it (a new-note button) comes before or after the list, not between the rows scrolled past it.
    std::vector<Place> places;
    std::map<QScrollArea*, std::vector<Place>> lists;
    for (QWidget* widget : shown) {
        if ((scope != window && !scope->isAncestorOf(widget)) || !isStop(widget)) {
            continue;
        }
        QScrollArea* list = outermostList(widget);
        if (!list) {
            places.push_back({widget, frameIn(widget, window)});
            continue;
        }
        auto& stops = lists[list];
        if (stops.empty()) {
            places.push_back({nullptr, frameIn(list, window), list});
        }
        stops.push_back({widget, frameIn(widget, list->widget())});
    }
    std::vector<QWidget*> stops;
    for (const Place& place : inReadingOrder(std::move(places))) {
        if (!place.list) {
            stops.push_back(place.widget);
            continue;
        }
        for (const Place& inList : inReadingOrder(std::move(lists[place.list]))) {
            stops.push_back(inList.widget);
        }
    }
    return stops;
}

bool moveFocus(QWidget* window, bool forward) {
    const std::vector<QWidget*> stops = tabStops(window);
    if (stops.empty()) {
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const auto at = std::ranges::find(stops, QApplication::focusWidget()) - stops.begin();
    // From outside the stops, Tab starts at the first and Shift+Tab at the last.
    const std::ptrdiff_t next =
        at == count ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    QWidget* stop = stops[static_cast<size_t>(next)];
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (QScrollArea* area = scrollAreaOf(stop)) {
        area->ensureWidgetVisible(stop);
    }
    return true;
}

} // namespace orvi::desktop
