#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace orvi {

class ResourceBundle;

// The app's named icon set. Each icon is an SVG file named after its asset name ("icon-" and the case
// name in lower case, a hyphen before each capital), drawn in the colour a view asks for.
enum class OrviIcon {
    play,
    arrowLeft,
    arrowRight,
    bell,
    brush,
    camera,
    check,
    chevronRight,
    chevronUp,
    chevronsUp,
    cloudDownload,
    copy,
    crown,
    download,
    ellipsisVertical,
    ellipsis,
    eraser,
    eyeOff,
    eye,
    file,
    flashlight,
    zap,
    zapOff,
    heart,
    heartFilled,
    highlighter,
    history,
    imagePlus,
    image,
    sticker,
    info,
    link,
    lock,
    logOut,
    save,
    lasso,
    marker,
    move,
    pin,
    mail,
    paintBucket,
    paintbrush,
    penLine,
    penTool,
    pencil,
    pipette,
    plus,
    redo2,
    refreshCw,
    rotateCcw,
    rotatePhoto,
    scanQrCode,
    search,
    settings,
    messageCircle,
    send,
    shapes,
    share,
    smartphone,
    monitor,
    rainbow,
    droplet,
    sparkles,
    dice1,
    dice2,
    dice3,
    dice4,
    dice5,
    dice6,
    crayon,
    chalk,
    sprayCan,
    squareUserRound,
    trash2,
    switchCamera,
    type,
    undo2,
    unlink,
    userMinus,
    userPlus,
    user,
    users,
    x,
};

inline constexpr std::size_t orviIconCount = 83;

std::string_view assetName(OrviIcon icon);
std::optional<OrviIcon> orviIconFromAssetName(std::string_view name);
const std::array<OrviIcon, orviIconCount>& allOrviIcons();

// The icon drawn at `size` in `colour`, from the SVG "<asset name>.svg" of `bundle`; a null pixmap
// when the file is missing or unreadable.
QPixmap iconImage(OrviIcon icon, QColor colour, QSize size, const ResourceBundle& bundle);
QPixmap iconImage(OrviIcon icon, QColor colour, QSize size);

} // namespace orvi
