#pragma once

#include <QString>

namespace orvi {

// The app's side of the widget host's reload service on the session bus: asks the host to build the
// timelines of one widget kind, or of all, anew. Calls do not wait for an answer; with no bus or no
// host nothing happens.
namespace WidgetCenter {

inline constexpr char serviceName[] = "app.orvi.WidgetHost";
inline constexpr char objectPath[] = "/app/orvi/WidgetHost";
inline constexpr char interfaceName[] = "app.orvi.WidgetHost";

void reloadTimelines(const QString& kind);
void reloadAllTimelines();

} // namespace WidgetCenter

} // namespace orvi
