#include "OrviDevServer/Storage/ObjectRows.h"

#include "OrviCore/Json/Json.h"

#include <vector>

namespace orvi::devserver {

namespace {

std::vector<std::string> segments(const std::string& key) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', start)) {
        parts.push_back(key.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(key.substr(start));
    return parts;
}

} // namespace

bool keepsObjects(SQLiteConnection& database, const std::string& familyKey) {
    const auto parts = segments(familyKey);
    if (parts.size() != 2) {
        return false;
    }
    const auto& id = parts[1];
    auto named =
        parts[0] == "media"
            ? database.integer("SELECT count(*) FROM media WHERE media_id = ?", id)
            : database.integer("SELECT (SELECT count(*) FROM revisions WHERE revision_id = ?1) + (SELECT "
                               "count(*) FROM revision_uploads WHERE revision_id = ?1)",
                               id);
    return !named || named->value_or(0) > 0;
}

bool wantsRequest(SQLiteConnection& database, const std::string& method, const std::string& key) {
    const bool reading = method == "GET";
    const auto parts = segments(key);
    if (parts.size() == 2 && parts[0] == "media") {
        auto wanted = database.integer("SELECT count(*) FROM media WHERE media_id = ? AND registered = ?",
                                       parts[1], int64_t{reading ? 1 : 0});
        return wanted && wanted->value_or(0) > 0;
    }
    if (parts.size() != 3 || parts[0] != "revisions") {
        return false;
    }
    // An appended revision's parts are read; only a pending revision's are written.
    auto rows = database.query(reading ? "SELECT parts FROM revisions WHERE revision_id = ?"
                                       : "SELECT parts FROM revision_uploads WHERE revision_id = ?",
                               parts[1]);
    if (!rows || !rows->next().value_or(false)) {
        return false;
    }
    const auto announced = json::parse(rows->row().text(0).value_or("{}"));
    return announced && announced->is_object() && announced->contains(parts[2]);
}

} // namespace orvi::devserver
