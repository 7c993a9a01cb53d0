#include "OrviPlatform/Widgets/Host/StayAbove.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace orvi {

namespace {

// Whether a window manager that keeps windows on top runs: such managers name themselves on the root.
bool managed(xcb_connection_t* connection, xcb_window_t root) {
    constexpr char name[] = "_NET_SUPPORTING_WM_CHECK";
    const auto interned = xcb_intern_atom(connection, 1, sizeof(name) - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, interned, nullptr), &free);
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;
    }
    const auto asked = xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
        xcb_get_property_reply(connection, asked, nullptr), &free);
    return property && xcb_get_property_value_length(property.get()) > 0;
}

} // namespace

StayAbove::StayAbove(std::function<std::vector<QWidget*>()> tiles, QObject* parent)
    : QObject(parent), tiles_(std::move(tiles)) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (managed(connection, root)) {
        return;
    }
    // Only told of windows that are mapped, besides whatever the toolkit already asks of the root.
    const auto current = xcb_get_window_attributes(connection, root);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, current, nullptr), &free);
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    qApp->installNativeEventFilter(this);
    watching_ = true;
}

StayAbove::~StayAbove() {
    if (watching_ && qApp) {
        qApp->removeNativeEventFilter(this);
    }
}

bool StayAbove::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) {
        return false;
    }
    const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    const auto tiles = tiles_();
    const bool ours = std::ranges::any_of(
        tiles, [&](QWidget* tile) { return tile->internalWinId() == WId(mapped->window); });
    // Menus and other override-redirect pop-ups stay over the tiles while they are open.
    if (!ours && !mapped->override_redirect && !raising_) {
        raising_ = true;
        // After the toolkit has handled the event that brought the window.
        QTimer::singleShot(0, this, [this] { raiseTiles(); });
    }
    return false;
}

void StayAbove::raiseTiles() {
    raising_ = false;
    for (QWidget* tile : tiles_()) {
        if (tile->isVisible()) {
            tile->raise();
        }
    }
}

} // namespace orvi
