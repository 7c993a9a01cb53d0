#include "OrviCore/Json/Json.h"

#include "OrviCore/Json/FastDocument.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <deque>
#include <ranges>
#include <type_traits>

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

static_assert(std::is_trivially_copyable_v<simdjson::dom::element>);
static_assert(sizeof(simdjson::dom::element) == sizeof(simdjson::internal::tape_ref));

// Keys are short: compared here byte by byte, without a call to compare memory.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// The index in `keys` of `key`, or `keys.size()` for none.
size_t findKey(std::string_view key, std::span<const std::string_view> keys) {
    return static_cast<size_t>(
        std::ranges::find_if(keys, [key](std::string_view candidate) { return sameKey(key, candidate); }) -
        keys.begin());
}

// The same, looked for first at `next`, the one after the last key matched, as records are written in
// the order of their keys.
inline size_t matchKey(std::string_view key, std::span<const std::string_view> keys, size_t next) {
    return next < keys.size() && sameKey(key, keys[next]) ? next : findKey(key, keys);
}

// A parser is kept for the thread's next document: simdjson's buffers for a large file cost more to
// get from the system than to fill. One that grew past this is let go.
constexpr size_t keptParserCapacity = size_t{32} << 20;

std::unique_ptr<simdjson::dom::parser>& spareParser() {
    thread_local std::unique_ptr<simdjson::dom::parser> spare;
    return spare;
}

} // namespace

// Defined here, so that simdjson stays out of the header.
struct FastDocument::State {
    std::unique_ptr<simdjson::dom::parser> parser;
    simdjson::dom::element root;
    // The error slot of each reader made of the whole document.
    std::deque<std::optional<Error>> errors;

    State() : parser(spareParser() ? std::move(spareParser()) : std::make_unique<simdjson::dom::parser>()) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (parser->capacity() <= keptParserCapacity) {
            spareParser() = std::move(parser);
        }
    }
};

namespace {

static_assert(sizeof(simdjson::dom::element) <= sizeof(detail::TapeNode::element));

simdjson::dom::element elementOf(const detail::TapeNode& node) {
    simdjson::dom::element element;
    std::memcpy(&element, node.element.data(), sizeof element);
    return element;
}

detail::TapeNode nodeOf(const simdjson::dom::element& element) {
    detail::TapeNode node;
    std::memcpy(node.element.data(), &element, sizeof element);
    node.exists = true;
    return node;
}

// The nested value as `parse` would have made it: the last of equal keys kept.
Value valueOf(simdjson::dom::element element) {
    switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
        Value array = Value::array();
        for (const simdjson::dom::element item : simdjson::dom::array(element)) {
            array.push_back(valueOf(item));
        }
        return array;
    }
    case simdjson::dom::element_type::OBJECT: {
        Value object = Value::object();
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(element)) {
            object[std::string(field.key)] = valueOf(field.value);
        }
        return object;
    }
    case simdjson::dom::element_type::INT64:
        if (const int64_t value = element.get_int64(); value < 0) {
            return value;
        } else {
            return static_cast<uint64_t>(value);
        }
    case simdjson::dom::element_type::UINT64:
        return uint64_t(element.get_uint64());
    case simdjson::dom::element_type::DOUBLE:
        return double(element.get_double());
    case simdjson::dom::element_type::STRING:
        return std::string(std::string_view(element.get_string()));
    case simdjson::dom::element_type::BOOL:
        return bool(element.get_bool());
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return nullptr;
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

FastDocument::FastDocument(std::unique_ptr<State> state) : state_(std::move(state)) {}
FastDocument::FastDocument(FastDocument&&) noexcept = default;
FastDocument& FastDocument::operator=(FastDocument&&) noexcept = default;
FastDocument::~FastDocument() = default;

std::optional<FastDocument> FastDocument::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF") || text.find("\\u") != std::string_view::npos) {
        return std::nullopt;
    }
    auto state = std::make_unique<State>();
    if (state->parser->parse(text.data(), text.size()).get(state->root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return FastDocument(std::move(state));
}

Reader::Reader(const Value& root) : value_(&root), errorOwner_(std::make_shared<std::optional<Error>>()) {
    error_ = errorOwner_.get();
}

Reader::Reader(const FastDocument& document)
    : Reader(nodeOf(document.state_->root), &document.state_->errors.emplace_back()) {}

Reader::Reader(const Value* value, std::string path, const Reader& parent)
    : value_(value), path_(std::move(path)), error_(parent.error_), errorOwner_(parent.errorOwner_) {}

Reader::Reader(TapeNode node, std::optional<Error>* error) : tape_(node), error_(error) {}

bool Reader::exists() const {
    return tape_ ? tape_->exists : value_ != nullptr;
}

bool Reader::isNull() const {
    return tape_ ? elementOf(*tape_).is_null() : value_->is_null();
}

bool Reader::isObject() const {
    return present() && (tape_ ? elementOf(*tape_).is_object() : value_->is_object());
}

Reader Reader::operator[](std::string_view key) const {
    if (tape_) {
        if (!isObject()) {
            if (present()) {
                fail(Error::Kind::wrongType, "expected an object");
            }
            return Reader(TapeNode{}, error_);
        }
        // The last of equal keys, as `parse` keeps it.
        TapeNode found;
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(elementOf(*tape_))) {
            if (sameKey(field.key, key)) {
                found = nodeOf(field.value);
            }
        }
        return Reader(found, error_);
    }
    std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    if (!isObject()) {
        if (present()) {
            fail(Error::Kind::wrongType, "expected an object");
        }
        return Reader(nullptr, std::move(childPath), *this);
    }
    const auto found = value_->find(key);
    return Reader(found == value_->end() ? nullptr : &*found, std::move(childPath), *this);
}

void Reader::findOnTape(std::span<const std::string_view> keys, std::span<TapeNode> found) const {
    simdjson::dom::object object;
    if (!tape_->exists || elementOf(*tape_).get(object) != simdjson::SUCCESS) {
        if (present()) {
            fail(Error::Kind::wrongType, "expected an object");
        }
        return;
    }
    size_t next = 0;
    for (const simdjson::dom::key_value_pair field : object) {
        if (const size_t match = matchKey(field.key, keys, next); match < keys.size()) {
            found[match] = nodeOf(field.value);
            next = match + 1;
        }
    }
}

namespace {

// The keys of the objects of numbers being read, each with its first eight bytes as one word (zero
// beyond its end), so that a key of the tape is found with a comparison of words: simdjson leaves
// room enough after its strings to read eight bytes from any of them.
class WantedKeys {
  public:
    static constexpr size_t most = 8;

    explicit WantedKeys(std::span<const std::string_view> keys) : keys_(keys) {
        assert(keys.size() <= most);
        for (size_t i = 0; i < keys.size(); ++i) {
            std::memcpy(&words_[i], keys[i].data(), std::min<size_t>(keys[i].size(), sizeof(uint64_t)));
        }
    }

    size_t size() const { return keys_.size(); }

    // The index of the key of the tape whose length is followed by `text`, looked for first at `next`,
    // the one after the last key matched, as records are written in the order of their keys;
    // `size()` for none.
    size_t find(const uint8_t* text, uint32_t length, size_t next) const {
        uint64_t word = 0;
        std::memcpy(&word, text, sizeof word);
        if (length < sizeof word) {
            const uint64_t kept = (uint64_t{1} << (8 * length)) - 1;
            word &= std::endian::native == std::endian::little ? kept : ~(~uint64_t{0} >> (8 * length));
        }
        const auto matches = [&](size_t i) {
            return keys_[i].size() == length && words_[i] == word &&
                   (length <= sizeof word ||
                    sameKey(keys_[i], std::string_view(reinterpret_cast<const char*>(text), length)));
        };
        if (next < keys_.size() && matches(next)) {
            return next;
        }
        size_t i = 0;
        while (i < keys_.size() && !matches(i)) {
            ++i;
        }
        return i;
    }

  private:
    std::span<const std::string_view> keys_;
    std::array<uint64_t, most> words_{};
};

// The members `keys` of the object whose start is the tape's word `object`, into `found`, the last of
// equal keys kept; false when one of them is neither missing nor a number. The tape is walked word by
// word, laid out as simdjson documents it.
bool plainNumbersAt(const simdjson::dom::document& document, size_t object, const WantedKeys& keys,
                    std::span<PlainNumber> found) {
    using simdjson::internal::tape_type;
    const uint64_t* words = document.tape.get();
    const uint8_t* strings = document.string_buf.get();
    // An object's word gives the word after its end.
    const size_t end = static_cast<uint32_t>(words[object]) - 1;
    std::ranges::fill(found, PlainNumber{});
    size_t next = 0;
    // Each member is its key's word, then its value's: a number's is followed by its eight bytes, and a
    // nested value's gives the word after its end.
    for (size_t word = object + 1; word < end;) {
        const uint8_t* keyText = strings + (words[word] & simdjson::internal::JSON_VALUE_MASK);
        uint32_t keyLength = 0;
        std::memcpy(&keyLength, keyText, sizeof keyLength);
        const uint64_t value = words[word + 1];
        const auto type = static_cast<tape_type>(value >> 56);
        const size_t match = keys.find(keyText + sizeof keyLength, keyLength, next);
        if (type == tape_type::INT64 && match < keys.size()) {
            const auto integer = std::bit_cast<int64_t>(words[word + 2]);
            // As a reader converts an integer it reads as a float.
            found[match] = PlainNumber{true, true, static_cast<double>(integer), integer};
        } else if (type == tape_type::DOUBLE && match < keys.size()) {
            found[match] = PlainNumber{true, false, std::bit_cast<double>(words[word + 2]), 0};
        } else if (match < keys.size()) {
            return false;
        }
        next = match < keys.size() ? match + 1 : next;
        switch (type) {
        case tape_type::INT64:
        case tape_type::UINT64:
        case tape_type::DOUBLE:
            word += 3;
            break;
        case tape_type::START_ARRAY:
        case tape_type::START_OBJECT:
            word = static_cast<uint32_t>(value);
            break;
        default:
            word += 2;
        }
    }
    return true;
}

} // namespace

bool Reader::plainNumbersOnTape(std::span<const std::string_view> keys, std::span<PlainNumber> found,
                                void* into, void (*reserve)(void*, size_t), void* context,
                                bool (*take)(void*)) const {
    if (!tape_->exists) {
        return false;
    }
    using simdjson::internal::tape_type;
    const auto at = std::bit_cast<simdjson::internal::tape_ref>(elementOf(*tape_));
    if (at.tape_ref_type() != tape_type::START_ARRAY) {
        return false;
    }
    reserve(into, simdjson::dom::array(elementOf(*tape_)).size());
    const WantedKeys wanted(keys);
    const uint64_t* words = at.doc->tape.get();
    const size_t end = at.matching_brace_index() - 1;
    // Each element must start an object, whose word gives the next element's.
    for (size_t word = at.json_index + 1; word < end; word = static_cast<uint32_t>(words[word])) {
        if (static_cast<tape_type>(words[word] >> 56) != tape_type::START_OBJECT ||
            !plainNumbersAt(*at.doc, word, wanted, found) || !take(context)) {
            return false;
        }
    }
    return true;
}

std::vector<Reader> Reader::elements() const {
    if (!present()) {
        fail(Error::Kind::missing, "required array is missing");
        return {};
    }
    return *optionalElements();
}

void Reader::visitElements(void* into, void (*reserve)(void*, size_t), void* context,
                           void (*visit)(void*, const Reader&)) const {
    if (!present()) {
        fail(Error::Kind::missing, "required array is missing");
        return;
    }
    if (tape_) {
        const simdjson::dom::element element = elementOf(*tape_);
        if (!element.is_array()) {
            fail(Error::Kind::wrongType, "expected an array");
            return;
        }
        const simdjson::dom::array array(element);
        reserve(into, array.size());
        for (const simdjson::dom::element item : array) {
            visit(context, Reader(nodeOf(item), error_));
        }
        return;
    }
    if (!value_->is_array()) {
        fail(Error::Kind::wrongType, "expected an array");
        return;
    }
    reserve(into, value_->size());
    for (size_t i = 0; i < value_->size(); ++i) {
        visit(context, Reader(&(*value_)[i], path_ + "[" + std::to_string(i) + "]", *this));
    }
}

std::optional<std::vector<Reader>> Reader::optionalElements() const {
    if (!present()) {
        return std::nullopt;
    }
    std::vector<Reader> readers;
    if (tape_) {
        const simdjson::dom::element element = elementOf(*tape_);
        if (!element.is_array()) {
            fail(Error::Kind::wrongType, "expected an array");
            return readers;
        }
        const simdjson::dom::array array(element);
        readers.reserve(array.size());
        for (const simdjson::dom::element item : array) {
            readers.push_back(Reader(nodeOf(item), error_));
        }
        return readers;
    }
    if (!value_->is_array()) {
        fail(Error::Kind::wrongType, "expected an array");
        return readers;
    }
    readers.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) {
        readers.push_back(Reader(&(*value_)[i], path_ + "[" + std::to_string(i) + "]", *this));
    }
    return readers;
}

std::vector<std::pair<std::string, Reader>> Reader::members() const {
    std::vector<std::pair<std::string, Reader>> readers;
    if (!requireObject()) {
        return readers;
    }
    if (tape_) {
        // In key order, the last of equal keys kept, as `parse` keeps them.
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(elementOf(*tape_))) {
            readers.emplace_back(std::string(field.key), Reader(nodeOf(field.value), error_));
        }
        std::ranges::stable_sort(readers, {}, &std::pair<std::string, Reader>::first);
        const auto lastOfEach =
            std::ranges::unique(std::views::reverse(readers), {}, &std::pair<std::string, Reader>::first);
        readers.erase(readers.begin(), lastOfEach.begin().base());
        return readers;
    }
    for (const auto& [key, member] : value_->items()) {
        readers.emplace_back(key, Reader(&member, path_.empty() ? key : path_ + "." + key, *this));
    }
    return readers;
}

bool Reader::requireObject() const {
    if (!present()) {
        fail(Error::Kind::missing, "required object is missing");
        return false;
    }
    if (!isObject()) {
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

std::optional<bool> Reader::asBoolean() const {
    if (tape_) {
        bool value = false;
        return elementOf(*tape_).get(value) == simdjson::SUCCESS ? std::optional(value) : std::nullopt;
    }
    return value_->is_boolean() ? std::optional(value_->get<bool>()) : std::nullopt;
}

// Non-negative integers are unsigned and negative ones signed, as `parse` reads them.
std::optional<Reader::Integer> Reader::asInteger() const {
    if (tape_) {
        const simdjson::dom::element element = elementOf(*tape_);
        if (element.is_uint64()) {
            return Integer{true, uint64_t(element.get_uint64()), 0};
        }
        if (element.is_int64()) {
            return Integer{false, 0, int64_t(element.get_int64())};
        }
        return std::nullopt;
    }
    if (value_->is_number_unsigned()) {
        return Integer{true, value_->get<uint64_t>(), 0};
    }
    if (value_->is_number_integer()) {
        return Integer{false, 0, value_->get<int64_t>()};
    }
    return std::nullopt;
}

std::optional<double> Reader::asNumber() const {
    if (tape_) {
        // Integers too, converted as below.
        double number = 0;
        return elementOf(*tape_).get_double().get(number) == simdjson::SUCCESS ? std::optional(number)
                                                                               : std::nullopt;
    }
    return value_->is_number() ? std::optional(value_->get<double>()) : std::nullopt;
}

Reader::NumberLook Reader::lookAtNumber() const {
    if (tape_) {
        if (!tape_->exists) {
            return {false, std::nullopt};
        }
        const simdjson::dom::element element = elementOf(*tape_);
        double number = 0;
        if (element.get_double().get(number) == simdjson::SUCCESS) {
            return {true, number};
        }
        return {!element.is_null(), std::nullopt};
    }
    const bool there = present();
    return {there, there ? asNumber() : std::nullopt};
}

Reader::IntegerLook Reader::lookAtInteger() const {
    if (tape_) {
        if (!tape_->exists) {
            return {false, std::nullopt};
        }
        const simdjson::dom::element element = elementOf(*tape_);
        uint64_t unsignedValue = 0;
        if (element.get_uint64().get(unsignedValue) == simdjson::SUCCESS) {
            return {true, Integer{true, unsignedValue, 0}};
        }
        int64_t signedValue = 0;
        if (element.get_int64().get(signedValue) == simdjson::SUCCESS) {
            return {true, Integer{false, 0, signedValue}};
        }
        return {!element.is_null(), std::nullopt};
    }
    const bool there = present();
    return {there, there ? asInteger() : std::nullopt};
}

std::optional<std::string> Reader::asString() const {
    if (tape_) {
        std::string_view text;
        return elementOf(*tape_).get(text) == simdjson::SUCCESS ? std::optional(std::string(text))
                                                                : std::nullopt;
    }
    return value_->is_string() ? std::optional(value_->get<std::string>()) : std::nullopt;
}

Value Reader::asValue() const {
    return tape_ ? valueOf(elementOf(*tape_)) : *value_;
}

} // namespace orvi::json
