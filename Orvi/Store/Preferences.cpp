#include "Orvi/Store/Preferences.h"

namespace orvi {

namespace {

std::string key(std::string_view name) {
    return std::string(Preferences::prefix) + std::string(name);
}

} // namespace

template <class Kind> std::optional<Kind> Preferences::stored(std::string_view name) const {
    auto value = defaults_->value(key(name));
    if (!value) {
        return std::nullopt;
    }
    auto* kind = std::get_if<Kind>(&*value);
    return kind == nullptr ? std::nullopt : std::optional(std::move(*kind));
}

std::string Preferences::string(std::string_view name, std::string fallback) const {
    return stored<std::string>(name).value_or(std::move(fallback));
}

bool Preferences::boolean(std::string_view name, bool fallback) const {
    return stored<bool>(name).value_or(fallback);
}

std::vector<std::string> Preferences::stringList(std::string_view name,
                                                 std::vector<std::string> fallback) const {
    return stored<std::vector<std::string>>(name).value_or(std::move(fallback));
}

int64_t Preferences::integer(std::string_view name, int64_t fallback) const {
    return stored<int64_t>(name).value_or(fallback);
}

std::optional<std::string> Preferences::data(std::string_view name) const {
    auto data = stored<SettingData>(name);
    return data ? std::optional(std::move(data->bytes)) : std::nullopt;
}

std::expected<void, StorageError> Preferences::set(std::string_view name, SettingValue value) const {
    return defaults_->set(key(name), std::move(value));
}

std::expected<void, StorageError> Preferences::reset() const {
    return defaults_->removeKeys([](std::string_view each) { return each.starts_with(prefix); });
}

} // namespace orvi
