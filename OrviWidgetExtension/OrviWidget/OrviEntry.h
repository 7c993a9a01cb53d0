#pragma once

#include "OrviCore/Streaks/Streak.h"
#include "OrviCore/Widget/WidgetDisplay.h"
#include "OrviPlatform/Widgets/WidgetExtension.h"
#include "OrviWidgetExtension/OrviWidget/WidgetPicture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// One timeline entry: what the widget displays from `date` on, the link a tap opens, and the chosen
// conversation's streak as the projection held it (evaluated at the entry's own date).
class OrviEntry final : public widgets::Entry {
  public:
    OrviEntry(int64_t date, WidgetDisplay display, std::optional<std::string> link,
              std::optional<Streak> streak);

    // The same entry shown from another moment; the picture it reads is shared.
    OrviEntry at(int64_t date) const;

    const WidgetDisplay& display() const { return display_; }
    const std::optional<std::string>& link() const { return link_; }
    const std::optional<Streak>& streak() const { return streak_; }
    // The picture of a picture display, read once; none when it cannot be read as an image.
    const std::optional<WidgetPicture>& picture() const;

    int64_t date() const override { return date_; }
    QImage render(QSize points, qreal pixelRatio) const override;
    std::optional<std::string> url() const override { return link_; }
    QColor containerBackground() const override;
    QStringList accessibilityLabels() const override;

  private:
    int64_t date_;
    WidgetDisplay display_;
    std::optional<std::string> link_;
    std::optional<Streak> streak_;
    std::shared_ptr<const LazyWidgetPicture> picture_;
};

} // namespace orvi
