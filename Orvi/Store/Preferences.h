#pragma once

#include "Orvi/Store/SettingsFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// The app's settings in the user's defaults, every one under a key of "orvi." and its name, so that
// all of them can be found and removed together. Each read gives the fallback unless the stored
// value is of the kind asked for. Copies share one store.
class Preferences {
  public:
    static constexpr std::string_view prefix = "orvi.";

    explicit Preferences(std::shared_ptr<SettingsFile> defaults) : defaults_(std::move(defaults)) {}

    std::string string(std::string_view name, std::string fallback) const;
    bool boolean(std::string_view name, bool fallback) const;
    std::vector<std::string> stringList(std::string_view name, std::vector<std::string> fallback) const;
    int64_t integer(std::string_view name, int64_t fallback) const;
    std::optional<std::string> data(std::string_view name) const;

    std::expected<void, StorageError> set(std::string_view name, SettingValue value) const;
    // Removes every key of the defaults that begins with "orvi."; other keys stay.
    std::expected<void, StorageError> reset() const;

    const std::shared_ptr<SettingsFile>& defaults() const { return defaults_; }

  private:
    template <class Kind> std::optional<Kind> stored(std::string_view name) const;

    std::shared_ptr<SettingsFile> defaults_;
};

} // namespace orvi
