#include "OrviPlatform/Widgets/WidgetExtension.h"

// A widget module built against an interface version the host does not speak.
extern "C" __attribute__((visibility("default"))) const OrviWidgetModule* orvi_widget_module() {
    static const OrviWidgetModule module{99, nullptr};
    return &module;
}
