#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

namespace orvi {

// The widget: a conversation's latest drawing, in the three families, reaching the widget's edges,
// configured with the conversation to show.
struct OrviWidget {
    // The kind under which the app asks for the widget's timelines to be reloaded.
    static constexpr char kind[] = "OrviWidget";

    static widgets::Widget description();
};

} // namespace orvi
