#include "OrviPlatform/UI/MenuPlacement.h"

#include <QScreen>
#include <QWidget>

namespace orvi {

QRect keptInside(QRect menu, QRect area, QRect anchor) {
    if (area.isEmpty()) {
        return menu;
    }
    if (menu.right() > area.right()) {
        menu.moveRight(area.right());
    }
    if (menu.left() < area.left()) {
        menu.moveLeft(area.left());
    }
    if (menu.bottom() > area.bottom()) {
        if (!anchor.isEmpty() && anchor.top() - menu.height() >= area.top()) {
            menu.moveBottom(anchor.top() - 1);
        } else {
            menu.moveBottom(area.bottom());
        }
    }
    if (menu.top() < area.top()) {
        menu.moveTop(area.top());
    }
    return menu;
}

QRect menuArea(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    if (!window) {
        return {};
    }
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QScreen* screen = window->screen();
    const QRect onScreen = screen ? area.intersected(screen->availableGeometry()) : area;
    return onScreen.isEmpty() ? area : onScreen;
}

} // namespace orvi
