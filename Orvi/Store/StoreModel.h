#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A database schema described in code: entities (tables) with typed attributes (columns), a key
// and further indexes, in numbered versions. The SQL that builds a version, or brings a store from
// one version to the next, is derived from the description.
namespace orvi {

struct StoreAttribute {
    enum class Type { string, integer64, boolean, binary };

    std::string name;
    Type type = Type::string;
    bool required = false;
    // An SQL literal stored when a row leaves the attribute out.
    std::optional<std::string> defaultValue{};

    friend bool operator==(const StoreAttribute&, const StoreAttribute&) = default;
};

struct StoreEntity {
    std::string name;
    std::vector<std::string> key;
    std::vector<std::vector<std::string>> indexes; // besides the key's own
    std::vector<StoreAttribute> attributes;

    // "<entity>_<attribute>_<attribute>…"
    std::string indexName(const std::vector<std::string>& attributes) const;
    // The table with its key, then its further indexes.
    std::vector<std::string> createStatements() const;

    friend bool operator==(const StoreEntity&, const StoreEntity&) = default;
};

struct StoreModel {
    int64_t version = 0; // kept in the store's user_version
    std::vector<StoreEntity> entities;

    const StoreEntity* entity(std::string_view name) const;
    std::vector<std::string> createStatements() const;
    // The statements that bring a store written with `older` to this model: the attributes this
    // model appends to an entity, and the entities it adds. None when this model changes or drops
    // anything `older` has, which no step can do.
    std::optional<std::vector<std::string>> statementsFrom(const StoreModel& older) const;

    friend bool operator==(const StoreModel&, const StoreModel&) = default;
};

} // namespace orvi
