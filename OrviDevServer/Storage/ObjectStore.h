#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvi::devserver {

// The stored objects, one file each below the data folder's "objects", named by their keys
// ("media/<id>", "revisions/<id>/<part>"). An object appears whole or not at all, readable by the
// server's user alone (files 0600 in folders 0700).
class ObjectStore {
  public:
    // Whether a row still names the object family of a key ("media/<id>" or "revisions/<id>").
    using Referenced = std::function<bool(const std::string& key)>;

    explicit ObjectStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Lower-case letters, digits and "-" in one to three "/"-separated segments; nothing else names
    // an object, so no key reaches outside the folder.
    static bool isKey(std::string_view key);

    bool contains(const std::string& key) const;
    // Written beside its place, flushed, then renamed into it.
    bool write(const std::string& key, std::string_view bytes);
    std::optional<std::string> read(const std::string& key) const;
    // The object, or every object below the key. Callers remove an object only once the commit
    // that stops naming it is done, so that a crash never leaves a row without its object.
    void remove(const std::string& key);
    // Removes what a crash left behind: every media object and revision folder that no row names,
    // and any file a write cut short.
    void sweep(const Referenced& referenced);

    // A fault point for the tests: called with the key just before an object goes.
    void onRemoving(std::function<void(const std::string& key)> probe) { removing_ = std::move(probe); }

  private:
    std::filesystem::path folder_;
    std::function<void(const std::string&)> removing_;
};

} // namespace orvi::devserver
