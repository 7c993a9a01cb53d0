#include "Orvi/DesignSystem/OrviIcon.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace orvi {

namespace {

constexpr std::array<std::string_view, orviIconCount> names = {
    "icon-play",
    "icon-arrow-left",
    "icon-arrow-right",
    "icon-bell",
    "icon-brush",
    "icon-camera",
    "icon-check",
    "icon-chevron-right",
    "icon-chevron-up",
    "icon-chevrons-up",
    "icon-cloud-download",
    "icon-copy",
    "icon-crown",
    "icon-download",
    "icon-ellipsis-vertical",
    "icon-ellipsis",
    "icon-eraser",
    "icon-eye-off",
    "icon-eye",
    "icon-file",
    "icon-flashlight",
    "icon-zap",
    "icon-zap-off",
    "icon-heart",
    "icon-heart-filled",
    "icon-highlighter",
    "icon-history",
    "icon-image-plus",
    "icon-image",
    "icon-sticker",
    "icon-info",
    "icon-link",
    "icon-lock",
    "icon-log-out",
    "icon-save",
    "icon-lasso",
    "icon-marker",
    "icon-move",
    "icon-pin",
    "icon-mail",
    "icon-paint-bucket",
    "icon-paintbrush",
    "icon-pen-line",
    "icon-pen-tool",
    "icon-pencil",
    "icon-pipette",
    "icon-plus",
    "icon-redo2",
    "icon-refresh-cw",
    "icon-rotate-ccw",
    "icon-rotate-photo",
    "icon-scan-qr-code",
    "icon-search",
    "icon-settings",
    "icon-message-circle",
    "icon-send",
    "icon-shapes",
    "icon-share",
    "icon-smartphone",
    "icon-monitor",
    "icon-rainbow",
    "icon-droplet",
    "icon-sparkles",
    "icon-dice1",
    "icon-dice2",
    "icon-dice3",
    "icon-dice4",
    "icon-dice5",
    "icon-dice6",
    "icon-crayon",
    "icon-chalk",
    "icon-spray-can",
    "icon-square-user-round",
    "icon-trash2",
    "icon-switch-camera",
    "icon-type",
    "icon-undo2",
    "icon-unlink",
    "icon-user-minus",
    "icon-user-plus",
    "icon-user",
    "icon-users",
    "icon-x",
};

} // namespace

std::string_view assetName(OrviIcon icon) {
    return names[static_cast<std::size_t>(icon)];
}

std::optional<OrviIcon> orviIconFromAssetName(std::string_view name) {
    return caseNamed(allOrviIcons(), name, [](OrviIcon icon) { return assetName(icon); });
}

const std::array<OrviIcon, orviIconCount>& allOrviIcons() {
    static const auto icons = [] {
        std::array<OrviIcon, orviIconCount> all{};
        for (std::size_t index = 0; index < all.size(); ++index) {
            all[index] = static_cast<OrviIcon>(index);
        }
        return all;
    }();
    return icons;
}

QPixmap iconImage(OrviIcon icon, QColor colour, QSize size, const ResourceBundle& bundle) {
    auto path = bundle.path(QString::fromUtf8(assetName(icon).data(), assetName(icon).size()) + ".svg");
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The drawings paint with "currentColor"; the view's colour takes its place.
    QByteArray svg = file.readAll().replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        return {};
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setOpacity(colour.alphaF());
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return pixmap;
}

QPixmap iconImage(OrviIcon icon, QColor colour, QSize size) {
    // Views draw their icons on every paint: each icon is read and drawn once per tint and size.
    const QString key = QStringLiteral("orvi.icon.%1.%2.%3x%4")
                            .arg(QString::fromUtf8(assetName(icon).data(), qsizetype(assetName(icon).size())))
                            .arg(colour.rgba(), 0, 16)
                            .arg(size.width())
                            .arg(size.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    pixmap = iconImage(icon, colour, size, ResourceBundle::main());
    if (!pixmap.isNull()) {
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace orvi
