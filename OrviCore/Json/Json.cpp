#include "OrviCore/Json/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvi::json {

namespace {

// The path below `value` of its first NaN or infinity, as "[2].points[0].x". It is built on the way
// back from the number, so a document without one costs no strings.
std::optional<std::string> firstNonFinite(const Value& value) {
    const auto below = [](std::string step, const std::string& rest) {
        return rest.empty() || rest.front() == '[' ? step + rest : step + "." + rest;
    };
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>()) ? std::nullopt : std::optional<std::string>("");
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (auto found = firstNonFinite(member)) {
                return below(key, *found);
            }
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            if (auto found = firstNonFinite(value[i])) {
                return below("[" + std::to_string(i) + "]", *found);
            }
        }
    }
    return std::nullopt;
}

} // namespace

Result<Value> parse(std::string_view text) {
    Value parsed = Value::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        return std::unexpected(Error{Error::Kind::syntax, "", "not a JSON document"});
    }
    return parsed;
}

Result<std::string> dump(const Value& value) {
    if (auto path = firstNonFinite(value)) {
        return std::unexpected(Error{Error::Kind::nonFinite, *path, "NaN or infinity cannot be written"});
    }
    // Text that is not UTF-8 would otherwise be written with replacement characters, altered.
    try {
        return value.dump(-1, ' ', false, Value::error_handler_t::strict);
    } catch (const Value::type_error&) {
        return std::unexpected(Error{Error::Kind::invalid, "", "text is not UTF-8"});
    }
}

Value number(float value) {
    if (!std::isfinite(value)) {
        // Kept as is so that `dump` reports it rather than writing null.
        return static_cast<double>(value);
    }
    // The shortest float text, read back as a double, prints as that same short text.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

Reader::Reader(const Value& root) : value_(&root), error_(std::make_shared<std::optional<Error>>()) {}

Reader::Reader(const Value* value, std::string path, std::shared_ptr<std::optional<Error>> error)
    : value_(value), path_(std::move(path)), error_(std::move(error)) {}

Reader Reader::operator[](std::string_view key) const {
    std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!present() || !value_->is_object()) {
        if (present()) {
            fail(Error::Kind::wrongType, "expected an object");
        }
        return Reader(nullptr, std::move(childPath), error_);
    }
    const auto found = value_->find(key);
    return Reader(found == value_->end() ? nullptr : &*found, std::move(childPath), error_);
}

std::vector<Reader> Reader::elements() const {
    if (!present()) {
        fail(Error::Kind::missing, "required array is missing");
        return {};
    }
    return *optionalElements();
}

std::optional<std::vector<Reader>> Reader::optionalElements() const {
    if (!present()) {
        return std::nullopt;
    }
    std::vector<Reader> readers;
    if (!value_->is_array()) {
        fail(Error::Kind::wrongType, "expected an array");
        return readers;
    }
    readers.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) {
        readers.push_back(Reader(&(*value_)[i], path_ + "[" + std::to_string(i) + "]", error_));
    }
    return readers;
}

std::vector<std::pair<std::string, Reader>> Reader::members() const {
    std::vector<std::pair<std::string, Reader>> readers;
    if (!requireObject()) {
        return readers;
    }
    for (const auto& [key, member] : value_->items()) {
        readers.emplace_back(key, Reader(&member, path_.empty() ? key : path_ + "." + key, error_));
    }
    return readers;
}

bool Reader::requireObject() const {
    if (!present()) {
        fail(Error::Kind::missing, "required object is missing");
        return false;
    }
    if (!value_->is_object()) {
        fail(Error::Kind::wrongType, "expected an object");
        return false;
    }
    return true;
}

void Reader::fail(Error::Kind kind, std::string reason) const {
    if (!error_->has_value()) {
        *error_ = Error{kind, path_, std::move(reason)};
    }
}

double Reader::convertNumber() const {
    if (!value_->is_number()) {
        fail(Error::Kind::wrongType, "expected a number");
        return 0;
    }
    return value_->get<double>();
}

} // namespace orvi::json
