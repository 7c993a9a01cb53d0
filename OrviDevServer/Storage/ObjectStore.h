#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvi::devserver {

// The stored objects, one file each below the data folder's "objects", named by their keys
// ("media/<id>", "revisions/<id>/<part>"). An object appears whole or not at all.
class ObjectStore {
  public:
    explicit ObjectStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Lower-case letters, digits and "-" in one to three "/"-separated segments; nothing else names
    // an object, so no key reaches outside the folder.
    static bool isKey(std::string_view key);

    bool contains(const std::string& key) const;
    // Written beside its place, flushed, then renamed into it.
    bool write(const std::string& key, std::string_view bytes);
    std::optional<std::string> read(const std::string& key) const;
    // The object, or every object below the key.
    void remove(const std::string& key);

  private:
    std::filesystem::path folder_;
};

} // namespace orvi::devserver
