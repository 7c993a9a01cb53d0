#include "OrviWidgetExtension/OrviWidget/OrviWidget.h"
#include "OrviWidgetExtension/OrviWidget/WidgetStrings.h"

namespace orvi {

namespace {

// The extension's bundle: the one widget.
class OrviWidgets : public widgets::Bundle {
  public:
    const std::vector<widgets::Widget>& widgets() const override { return widgets_; }
    QString text(const QString& key) const override { return WidgetStrings::shared().text(key); }

  private:
    std::vector<widgets::Widget> widgets_{OrviWidget::description()};
};

const widgets::Bundle* bundle() {
    static const OrviWidgets instance;
    return &instance;
}

} // namespace

} // namespace orvi

// The module's one exported symbol.
extern "C" __attribute__((visibility("default"))) const OrviWidgetModule* orvi_widget_module() {
    static const OrviWidgetModule module{orvi::widgets::interfaceVersion, &orvi::bundle};
    return &module;
}
