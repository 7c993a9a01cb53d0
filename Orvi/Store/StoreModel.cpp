#include "Orvi/Store/StoreModel.h"

#include <algorithm>

namespace orvi {

namespace {

// Names come from the model in code, never from outside; quoting keeps words such as "count" plain.
std::string quotedIdentifier(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string joined(const std::vector<std::string>& names, std::string_view separator, bool quote) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) {
            text += separator;
        }
        text += quote ? quotedIdentifier(name) : name;
    }
    return text;
}

std::string columnDefinition(const StoreAttribute& attribute) {
    static constexpr std::string_view types[] = {"TEXT", "INTEGER", "INTEGER", "BLOB"};
    std::string text =
        quotedIdentifier(attribute.name) + " " + std::string(types[static_cast<int>(attribute.type)]);
    if (attribute.required) {
        text += " NOT NULL";
    }
    if (attribute.defaultValue) {
        text += " DEFAULT " + *attribute.defaultValue;
    }
    return text;
}

} // namespace

std::string StoreEntity::indexName(const std::vector<std::string>& names) const {
    return name + "_" + joined(names, "_", false);
}

std::vector<std::string> StoreEntity::createStatements() const {
    std::string table = "CREATE TABLE " + quotedIdentifier(name) + " (";
    for (const auto& attribute : attributes) {
        table += columnDefinition(attribute) + ", ";
    }
    table += "PRIMARY KEY (" + joined(key, ", ", true) + "))";
    std::vector<std::string> statements{table};
    for (const auto& index : indexes) {
        statements.push_back("CREATE INDEX " + quotedIdentifier(indexName(index)) + " ON " +
                             quotedIdentifier(name) + " (" + joined(index, ", ", true) + ")");
    }
    return statements;
}

const StoreEntity* StoreModel::entity(std::string_view name) const {
    const auto found = std::ranges::find(entities, name, &StoreEntity::name);
    return found == entities.end() ? nullptr : &*found;
}

std::vector<std::string> StoreModel::createStatements() const {
    std::vector<std::string> statements;
    for (const auto& each : entities) {
        std::ranges::move(each.createStatements(), std::back_inserter(statements));
    }
    return statements;
}

std::optional<std::vector<std::string>> StoreModel::statementsFrom(const StoreModel& older) const {
    std::vector<std::string> statements;
    for (const auto& before : older.entities) {
        const StoreEntity* after = entity(before.name);
        if (after == nullptr || after->key != before.key || after->indexes != before.indexes ||
            after->attributes.size() < before.attributes.size() ||
            !std::equal(before.attributes.begin(), before.attributes.end(), after->attributes.begin())) {
            return std::nullopt;
        }
        for (size_t index = before.attributes.size(); index < after->attributes.size(); ++index) {
            statements.push_back("ALTER TABLE " + quotedIdentifier(after->name) + " ADD COLUMN " +
                                 columnDefinition(after->attributes[index]));
        }
    }
    for (const auto& added : entities) {
        if (older.entity(added.name) == nullptr) {
            std::ranges::move(added.createStatements(), std::back_inserter(statements));
        }
    }
    return statements;
}

} // namespace orvi
