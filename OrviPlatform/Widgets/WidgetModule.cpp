#include "OrviPlatform/Widgets/WidgetModule.h"

namespace orvi {

std::expected<std::unique_ptr<WidgetModule>, WidgetModule::LoadError>
WidgetModule::load(const QString& path) {
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        return std::unexpected(
            LoadError{"The widget module " + path + " could not be loaded: " + library->errorString()});
    }
    using Entry = const OrviWidgetModule* (*)();
    const auto entry = reinterpret_cast<Entry>(library->resolve(widgets::moduleEntryPoint));
    const OrviWidgetModule* module = entry ? entry() : nullptr;
    if (!module) {
        return std::unexpected(LoadError{"The file " + path + " is no widget module"});
    }
    if (module->interfaceVersion != widgets::interfaceVersion) {
        return std::unexpected(
            LoadError{QString("The widget module %1 speaks interface version %2, the host version %3")
                          .arg(path)
                          .arg(module->interfaceVersion)
                          .arg(widgets::interfaceVersion)});
    }
    const widgets::Bundle* bundle = module->bundle ? module->bundle() : nullptr;
    if (!bundle) {
        return std::unexpected(LoadError{"The widget module " + path + " offers no bundle"});
    }
    return std::unique_ptr<WidgetModule>(new WidgetModule(std::move(library), bundle));
}

const widgets::Widget* WidgetModule::widget(std::string_view kind) const {
    for (const widgets::Widget& each : bundle_->widgets()) {
        if (each.kind == kind) {
            return &each;
        }
    }
    return nullptr;
}

} // namespace orvi
