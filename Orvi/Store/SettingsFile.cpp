#include "Orvi/Store/SettingsFile.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include "OrviCore/Json/Base64.h"
#include "OrviCore/Json/Json.h"
#include "OrviCore/Support/AtomicFile.h"

#include <QStandardPaths>

#include <fstream>
#include <iterator>

namespace orvi {

namespace {

namespace fs = std::filesystem;

// Strings, Booleans, integers and string lists are JSON's own; data is {"data": "<base64>"}.
json::Value encoded(const SettingValue& value) {
    struct Encode {
        json::Value operator()(const std::string& text) const { return text; }
        json::Value operator()(bool flag) const { return flag; }
        json::Value operator()(int64_t number) const { return number; }
        json::Value operator()(const std::vector<std::string>& texts) const { return texts; }
        json::Value operator()(const SettingData& data) const {
            const auto* bytes = reinterpret_cast<const uint8_t*>(data.bytes.data());
            return json::Value{{"data", base64::encode({bytes, data.bytes.size()})}};
        }
    };
    return std::visit(Encode{}, value);
}

std::optional<SettingValue> decoded(const json::Value& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const auto& element : value) {
            if (!element.is_string()) {
                return std::nullopt;
            }
            texts.push_back(element.get<std::string>());
        }
        return texts;
    }
    if (value.is_object() && value.size() == 1 && value.contains("data") && value["data"].is_string()) {
        if (auto bytes = base64::decode(value["data"].get<std::string>())) {
            return SettingData{std::string(bytes->begin(), bytes->end())};
        }
    }
    return std::nullopt;
}

std::map<std::string, SettingValue, std::less<>> load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::map<std::string, SettingValue, std::less<>> values;
    const auto document = json::parse(text);
    if (!document || !document->is_object()) {
        return values;
    }
    for (const auto& [key, value] : document->items()) {
        if (auto setting = decoded(value)) {
            values.emplace(key, std::move(*setting));
        }
    }
    return values;
}

fs::path configFile(std::string_view name) {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()) /
           (std::string(name) + ".json");
}

} // namespace

SettingsFile::SettingsFile(fs::path file) : file_(std::move(file)), values_(load(file_)) {}

std::shared_ptr<SettingsFile> SettingsFile::standard() {
    return std::make_shared<SettingsFile>(configFile("preferences"));
}

std::shared_ptr<SettingsFile> SettingsFile::named(std::string_view name) {
    return std::make_shared<SettingsFile>(configFile(name));
}

std::optional<SettingValue> SettingsFile::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

std::expected<void, StorageError> SettingsFile::set(std::string_view key, SettingValue value) {
    std::lock_guard lock(mutex_);
    auto changed = values_;
    changed.insert_or_assign(std::string(key), std::move(value));
    if (auto saved = save(changed); !saved) {
        return saved;
    }
    values_ = std::move(changed);
    return {};
}

std::expected<void, StorageError>
SettingsFile::removeKeys(const std::function<bool(std::string_view)>& matches) {
    std::lock_guard lock(mutex_);
    auto changed = values_;
    std::erase_if(changed, [&](const auto& entry) { return matches(entry.first); });
    if (auto saved = save(changed); !saved) {
        return saved;
    }
    values_ = std::move(changed);
    return {};
}

std::expected<void, StorageError>
SettingsFile::save(const std::map<std::string, SettingValue, std::less<>>& values) const {
    json::Value document = json::Value::object();
    for (const auto& [key, value] : values) {
        document[key] = encoded(value);
    }
    const auto text = json::dump(document);
    if (!text) {
        return std::unexpected(StorageError::failed("setting encoding"));
    }
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) {
        return std::unexpected(StorageError::make(error));
    }
    // A staged file of this write's own, for the user alone.
    const auto uuid = newUpperCaseUUID();
    const AtomicFile::Staging staging{file_.parent_path() / ("." + file_.filename().string() + "." + uuid)};
    if (auto written = AtomicFile::write(file_, *text, staging); !written) {
        return std::unexpected(StorageError::make(written.error()));
    }
    return {};
}

} // namespace orvi
