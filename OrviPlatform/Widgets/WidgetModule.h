#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <QLibrary>
#include <QString>

#include <expected>
#include <memory>

namespace orvi {

// A widget extension loaded from its module file; it stays loaded for the value's life.
class WidgetModule {
  public:
    struct LoadError {
        QString message;
    };

    // Refuses a missing module, one without the entry point, and one of another interface version.
    static std::expected<std::unique_ptr<WidgetModule>, LoadError> load(const QString& path);

    const widgets::Bundle& bundle() const { return *bundle_; }
    // The bundle's widget of `kind`; none when it offers no such widget.
    const widgets::Widget* widget(std::string_view kind) const;

  private:
    WidgetModule(std::unique_ptr<QLibrary> library, const widgets::Bundle* bundle)
        : library_(std::move(library)), bundle_(bundle) {}

    std::unique_ptr<QLibrary> library_;
    const widgets::Bundle* bundle_;
};

} // namespace orvi
