#include "OrviWidgetExtension/OrviWidget/OrviWidgetView.h"

#include "OrviWidgetExtension/OrviWidget/OrviEntry.h"
#include "OrviWidgetExtension/OrviWidget/WidgetStrings.h"

#include <QPainter>
#include <QPainterPath>

namespace orvi {

namespace {

constexpr qreal pillInset = 8;

using Problem = WidgetProjection::Conversation::Problem;

MascotCard settingUpCard(const std::optional<Problem>& problem) {
    if (!problem) {
        return {"orvi_mascot_writing", "widget_setting_up"};
    }
    switch (*problem) {
    case Problem::offline:
        return {"orvi_mascot_writing", "widget_offline"};
    case Problem::unavailable:
        return {"orvi_mascot_writing", "widget_unavailable"};
    case Problem::gone:
        break;
    }
    return {"orvi_mascot_writing", "widget_gone"};
}

} // namespace

const WidgetPicture* OrviWidgetView::picture() const {
    const std::optional<WidgetPicture>& read = entry_.picture();
    return read ? &*read : nullptr;
}

std::optional<MascotCard> OrviWidgetView::card() const {
    return std::visit(
        [this](const auto& shown) -> std::optional<MascotCard> {
            using Shown = std::decay_t<decltype(shown)>;
            if constexpr (std::is_same_v<Shown, WidgetDisplay::Unconfigured>) {
                return MascotCard{"orvi_mascot_hey", "widget_configure"};
            } else if constexpr (std::is_same_v<Shown, WidgetDisplay::Gone>) {
                return MascotCard{"orvi_mascot_hey", "widget_gone"};
            } else if constexpr (std::is_same_v<Shown, WidgetDisplay::SettingUp>) {
                return settingUpCard(shown.problem);
            } else if constexpr (std::is_same_v<Shown, WidgetDisplay::Empty>) {
                // The conversation's title stays off the card.
                return MascotCard{"orvi_mascot_writing", "widget_no_notes"};
            } else {
                if (picture()) {
                    return std::nullopt;
                }
                return MascotCard{"orvi_mascot_writing", "widget_unavailable"};
            }
        },
        entry_.display().value());
}

std::optional<StreakPill> OrviWidgetView::pill() const {
    const std::optional<Streak>& streak = entry_.streak();
    const std::optional<Sprout> stage = streak ? streak->sprout(entry_.date()) : std::nullopt;
    if (!stage) {
        return std::nullopt;
    }
    return StreakPill{streak->active() ? streak->active()->days : streak->lapsed()->days, *stage};
}

QRectF OrviWidgetView::pictureFrame(const QRectF& area) const {
    const WidgetPicture* shown = picture();
    if (!shown || shown->image.isNull()) {
        return {};
    }
    const QSizeF fitted = QSizeF(shown->image.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
}

qreal OrviWidgetView::cornerRadius() const {
    const WidgetPicture* shown = picture();
    return shown && shown->transparent ? 0 : 16;
}

void OrviWidgetView::paint(QPainter& painter, const QRectF& area) const {
    if (const std::optional<MascotCard> mascot = card()) {
        mascot->paint(painter, area);
        return;
    }
    const QRectF frame = pictureFrame(area);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(frame, cornerRadius(), cornerRadius());
    painter.setClipPath(clip);
    painter.drawImage(frame, picture()->image);
    painter.restore();
    if (const std::optional<StreakPill> streak = pill()) {
        streak->paint(painter, frame.topLeft() + QPointF(pillInset, pillInset));
    }
}

QStringList OrviWidgetView::accessibilityLabels() const {
    if (const std::optional<MascotCard> mascot = card()) {
        return {mascot->accessibilityLabel()};
    }
    QStringList labels{WidgetStrings::shared().text("widget_latest_drawing")};
    if (const std::optional<StreakPill> streak = pill()) {
        labels.append(streak->accessibilityLabel());
    }
    return labels;
}

} // namespace orvi
