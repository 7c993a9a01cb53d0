#pragma once

#include "Orvi/Store/StorageError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvi {

// Bytes kept as a setting.
struct SettingData {
    std::string bytes;
    friend bool operator==(const SettingData&, const SettingData&) = default;
};

// One setting's value, of one of the kinds a setting can hold.
using SettingValue = std::variant<std::string, bool, int64_t, std::vector<std::string>, SettingData>;

// The user's settings by key, kept in memory and in one JSON file that every change replaces in one
// step. Each value keeps its kind in the file, so a value read as another kind is told apart. A file
// that does not read starts the settings empty. Safe to share between threads.
class SettingsFile {
  public:
    explicit SettingsFile(std::filesystem::path file);
    // The app's own settings, in its XDG config folder.
    static std::shared_ptr<SettingsFile> standard();
    // A separate set of settings of that name beside them, such as "orvi.ui-test".
    static std::shared_ptr<SettingsFile> named(std::string_view name);

    std::optional<SettingValue> value(std::string_view key) const;
    std::expected<void, StorageError> set(std::string_view key, SettingValue value);
    // Removes every key that `matches` picks.
    std::expected<void, StorageError> removeKeys(const std::function<bool(std::string_view key)>& matches);

    const std::filesystem::path& file() const { return file_; }

  private:
    std::expected<void, StorageError>
    save(const std::map<std::string, SettingValue, std::less<>>& values) const;

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, SettingValue, std::less<>> values_;
};

} // namespace orvi
