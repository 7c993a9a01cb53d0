#include "OrviCore/Ideas/DrawingVersions.h"

#include "OrviCore/Support/Saturating.h"

namespace orvi {

json::Result<DrawingVersions> DrawingVersions::fromJson(const json::Value& value) {
    const json::Reader reader(value);
    const auto ideas = reader["ideas"];
    DrawingVersions read{reader["schemaVersion"].get<int64_t>(),
                         {ideas["language"].get<std::string>(), ideas["version"].get<std::string>()}};
    return reader.finish(std::move(read));
}

json::Value DrawingVersions::toJson() const {
    return {{"schemaVersion", schemaVersion},
            {"ideas", {{"language", ideas.language}, {"version", ideas.version}}}};
}

bool DrawingUpdateState::isDue(int64_t now, std::string_view language) const {
    if (!checkedAt || !checkedLanguage || *checkedLanguage != language || now < *checkedAt) {
        return true;
    }
    return saturatingSubtract(now, *checkedAt) >= drawingUpdateIntervalMilliseconds;
}

bool DrawingUpdateState::ideasAreObsolete(const DrawingVersions& versions) const {
    const auto held = ideas.find(versions.ideas.language);
    return held == ideas.end() || held->second != versions.ideas.version;
}

DrawingUpdateState DrawingUpdateState::checked(int64_t now, std::string language) const {
    DrawingUpdateState next = *this;
    next.checkedAt = now;
    next.checkedLanguage = std::move(language);
    return next;
}

DrawingUpdateState DrawingUpdateState::withIdeas(const std::string& language, std::string version) const {
    DrawingUpdateState next = *this;
    next.ideas[language] = std::move(version);
    return next;
}

json::Result<DrawingUpdateState> DrawingUpdateState::fromJson(const json::Value& value) {
    const json::Reader reader(value);
    DrawingUpdateState read;
    read.checkedAt = reader["checkedAt"].optional<int64_t>();
    read.checkedLanguage = reader["checkedLanguage"].optional<std::string>();
    for (const auto& [language, version] : reader["ideas"].members()) {
        read.ideas.emplace(language, version.get<std::string>());
    }
    return reader.finish(std::move(read));
}

json::Value DrawingUpdateState::toJson() const {
    json::Value object;
    json::putOptional(object, "checkedAt", checkedAt);
    json::putOptional(object, "checkedLanguage", checkedLanguage);
    object["ideas"] = json::Value::object();
    for (const auto& [language, version] : ideas) {
        object["ideas"][language] = version;
    }
    return object;
}

} // namespace orvi
