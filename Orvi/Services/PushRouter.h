#pragma once

#include "Orvi/Domain/Route.h"
#include "Orvi/Services/PushEvent.h"
#include "Orvi/Services/PushWork.h"

#include <QCoroTask>
#include <QFlags>
#include <QJsonObject>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

enum class PushPresentationOption { banner = 1, list = 2, sound = 4 };
// How a notification shows while the app is in front; empty hides it. The badge is never asked for.
Q_DECLARE_FLAGS(PushPresentation, PushPresentationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(PushPresentation)

// Decides what a notification does: it reads the payload, drops repeats by their key, has the work
// bring the affected data up to date, chooses the presentation in front and the route of a tap.
// Main thread; lives as long as the container.
class PushRouter {
  public:
    // How many keys of handled events are remembered, newest kept.
    static constexpr std::size_t rememberedKeys = 128;
    static const PushPresentation shown;

    PushRouter(std::shared_ptr<PushWork> work, std::function<bool()> enrolled);

    // True when the event was new and its work has run; false when ignored (not enrolled, or a repeat).
    QCoro::Task<bool> handle(PushEvent event, bool shownBySystem);
    // Handles the event of a notification about to show in front and says how it shows.
    QCoro::Task<PushPresentation> presentation(QJsonObject userInfo);
    // The screen a tap opens; a live invitation leaves the centre first. Never handles the event.
    std::optional<Route> tapRoute(const QJsonObject& userInfo);

    const std::deque<std::string>& seen() const { return seen_; }

  private:
    QCoro::Task<void> run(const PushEvent& event, bool shownBySystem);
    PushPresentation inFront(const PushEvent& event, bool drawing) const;

    std::shared_ptr<PushWork> work_;
    std::function<bool()> enrolled_;
    std::deque<std::string> seen_;
};

} // namespace orvi
