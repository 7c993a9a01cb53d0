#pragma once

#include "OrviCore/Json/FastDocument.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Strict JSON for files and bodies, over nlohmann::json.
//
// Writing: compact, object keys in plain byte order (nlohmann's std::map order), "/" unescaped,
// nothing written as null, and a non-finite number or text that is not UTF-8 fails instead of being altered.
// Reading: all or nothing. A `json::Reader` walks a document; the first problem anywhere in it is
// recorded and every later read returns a neutral value, so a decoder reads every member and checks
// `error()` once at the end.
namespace orvi::json {

using Value = nlohmann::json;

struct Error {
    enum class Kind {
        syntax,     // not JSON at all
        missing,    // a required member is missing or null
        wrongType,  // a member holds another JSON type (a fraction for an integer included)
        outOfRange, // a number outside the width of its field
        nonFinite,  // NaN or an infinity met while writing
        invalid,    // well-formed but refused by the record that reads it
    };
    Kind kind;
    std::string path; // where, as "marks[2].points[0].x"; empty for the document itself
    std::string reason;

    friend bool operator==(const Error&, const Error&) = default;
};

template <class T> using Result = std::expected<T, Error>;

Result<Value> parse(std::string_view text);

// Compact text with sorted keys; fails on the first non-finite number and on text that is not UTF-8.
Result<std::string> dump(const Value& value);

// A 32-bit float as the shortest decimal that reads back to the same float (0.1f is written 0.1).
Value number(float value);

// A colour travels as its 32-bit ARGB value read as a signed 32-bit integer, so opaque white is -1.
constexpr int32_t signedColor(uint32_t argb) {
    return static_cast<int32_t>(argb);
}
constexpr uint32_t argbColor(int32_t color) {
    return static_cast<uint32_t>(color);
}

// Sets `object[key]` only when the value is present: absent values are left out, never null.
template <class T> void putOptional(Value& object, std::string_view key, const std::optional<T>& value) {
    if (value) {
        if constexpr (std::is_same_v<T, float>) {
            object[std::string(key)] = number(*value);
        } else {
            object[std::string(key)] = *value;
        }
    }
}

// The types a Reader can read a value as.
template <class T>
concept Readable = std::same_as<T, bool> || std::integral<T> || std::same_as<T, float> ||
    std::same_as<T, double> || std::same_as<T, std::string> || std::same_as<T, Value>;

namespace detail {
// A value on the tape of a fast document: the bytes of its element, when there is one.
struct TapeNode {
    alignas(8) std::array<std::byte, 16> element{};
    bool exists = false;
};

// Anything from FLT_MAX plus half an ulp upward would round to infinity.
inline bool fitsFloat(double number) {
    return std::abs(number) < 0x1.ffffffp127;
}

template <std::integral T> bool fitsInteger(int64_t raw) {
    const bool below =
        std::is_signed_v<T> ? raw < static_cast<int64_t>(std::numeric_limits<T>::min()) : raw < 0;
    const bool above =
        raw > 0 && static_cast<uint64_t>(raw) > static_cast<uint64_t>(std::numeric_limits<T>::max());
    return !below && !above;
}
} // namespace detail

// A member of an object of numbers, read straight off the tape of a fast document.
struct PlainNumber {
    bool there = false;
    bool integral = false; // an integer that fits in 64 signed bits, in `integer`
    double number = 0;
    int64_t integer = 0;

    // The member as T when it is there and a reader would read it as T without an error.
    template <class T> std::optional<T> as() const {
        if constexpr (std::same_as<T, float>) {
            return there && detail::fitsFloat(number) ? std::optional(static_cast<float>(number))
                                                      : std::nullopt;
        } else {
            return there && integral && detail::fitsInteger<T>(integer)
                       ? std::optional(static_cast<T>(integer))
                       : std::nullopt;
        }
    }
};

class Reader {
  public:
    // A reader of a whole document; the readers made from it share its error slot.
    explicit Reader(const Value& root);
    // A reader of a fast document, whose errors carry no path (see FastDocument).
    explicit Reader(const FastDocument& document);

    // The member `key` of this object (a wrong type of this value is recorded when it is read).
    Reader operator[](std::string_view key) const;
    // The members `keys` of this object, as `[]` gives each, found in one pass over its fields. Each
    // field is compared first with the key after the last one matched, so a record written in the
    // order of `keys` costs one comparison a field; any other order is found too.
    template <size_t N> std::array<Reader, N> fields(const std::string_view (&keys)[N]) const {
        if (!tape_) {
            return [&]<size_t... I>(std::index_sequence<I...>) {
                return std::array<Reader, N>{(*this)[keys[I]]...};
            }
            (std::make_index_sequence<N>{});
        }
        std::array<TapeNode, N> found{};
        findOnTape(keys, found);
        return [&]<size_t... I>(std::index_sequence<I...>) {
            return std::array<Reader, N>{Reader(found[I], error_)...};
        }
        (std::make_index_sequence<N>{});
    }

    // What `make` makes of the members `keys` of each element of this array, in order, when it is an
    // array on the tape of a fast document whose every element is an object whose members under `keys`
    // are each missing or a number, and `make` makes something of each; none otherwise. `make` fills in
    // the element it is handed in its place, and says whether it could. A stroke's points are read this
    // way, without a reader for any of them; a caller reads an array that gives none through
    // `mapElements`, which applies the rules.
    template <class T, size_t N, class Make>
    std::optional<std::vector<T>> mapPlainNumbers(const std::string_view (&keys)[N], Make&& make) const {
        static_assert(N <= 8, "at most eight keys are looked for on the tape");
        std::vector<T> mapped;
        std::array<PlainNumber, N> found;
        const auto reserve = [](void* into, size_t count) {
            static_cast<std::vector<T>*>(into)->reserve(count);
        };
        auto each = [&mapped, &make, &found] { return make(std::as_const(found), mapped.emplace_back()); };
        const auto take = [](void* context) { return (*static_cast<decltype(each)*>(context))(); };
        if (!tape_ || !plainNumbersOnTape(keys, found, &mapped, reserve, &each, take)) {
            return std::nullopt;
        }
        return mapped;
    }

    // Present means there and not null; missing means not there at all (a null is there).
    bool present() const { return exists() && !isNull(); }
    bool missing() const { return !exists(); }
    const std::string& path() const { return path_; }

    // Required: missing, null, wrong type or out of range records an error and gives T{}.
    template <Readable T> T get() const {
        if constexpr (isNumber<T>) {
            const NumberLook look = lookAtNumber();
            if (!look.present) {
                fail(Error::Kind::missing, "required value is missing");
                return T{};
            }
            return numberAs<T>(look.number);
        } else if constexpr (isInteger<T>) {
            const IntegerLook look = lookAtInteger();
            if (!look.present) {
                fail(Error::Kind::missing, "required value is missing");
                return T{};
            }
            return integerAs<T>(look.integer);
        }
        if (!present()) {
            fail(Error::Kind::missing, "required value is missing");
            return T{};
        }
        return convert<T>();
    }

    // Optional: missing or null give none; a present value must be well-formed.
    template <Readable T> std::optional<T> optional() const {
        if constexpr (isNumber<T>) {
            const NumberLook look = lookAtNumber();
            if (!look.present) {
                return std::nullopt;
            }
            const T converted = numberAs<T>(look.number);
            return failed() ? std::nullopt : std::optional(converted);
        } else if constexpr (isInteger<T>) {
            const IntegerLook look = lookAtInteger();
            if (!look.present) {
                return std::nullopt;
            }
            const T converted = integerAs<T>(look.integer);
            return failed() ? std::nullopt : std::optional(converted);
        }
        if (!present()) {
            return std::nullopt;
        }
        T converted = convert<T>();
        if (failed()) {
            return std::nullopt;
        }
        return converted;
    }

    // A default for a missing or null member; a malformed value is an error.
    template <Readable T> T getOr(T fallback) const {
        if constexpr (isNumber<T>) {
            const NumberLook look = lookAtNumber();
            return look.present ? numberAs<T>(look.number) : fallback;
        } else if constexpr (isInteger<T>) {
            const IntegerLook look = lookAtInteger();
            return look.present ? integerAs<T>(look.integer) : fallback;
        }
        if (!present()) {
            return fallback;
        }
        return convert<T>();
    }

    // The elements of a required array, each a reader of its own.
    std::vector<Reader> elements() const;
    // What `read` makes of each element of a required array, in order, without a reader of every
    // element held at once.
    template <class T, class Read> std::vector<T> mapElements(Read&& read) const {
        std::vector<T> mapped;
        const auto reserve = [](void* into, size_t count) {
            static_cast<std::vector<T>*>(into)->reserve(count);
        };
        auto each = [&mapped, &read](const Reader& element) { mapped.push_back(read(element)); };
        const auto visit = [](void* context, const Reader& element) {
            (*static_cast<decltype(each)*>(context))(element);
        };
        visitElements(&mapped, reserve, &each, visit);
        return mapped;
    }
    // The elements of an optional array: missing or null give none.
    std::optional<std::vector<Reader>> optionalElements() const;
    // The members of a required object, in key order.
    std::vector<std::pair<std::string, Reader>> members() const;
    // A required object: records a missing value or one of another type, and says whether it is one.
    bool requireObject() const;
    bool isObject() const;

    // Records a refusal of a well-formed value; the first error is kept.
    void fail(Error::Kind kind, std::string reason) const;
    bool failed() const { return error_->has_value(); }
    const std::optional<Error>& error() const { return *error_; }

    // The decoder's result: the value it built, or the first error met anywhere in the document.
    template <class T> Result<T> finish(T built) const {
        if (failed()) {
            return std::unexpected(**error_);
        }
        return built;
    }

  private:
    using TapeNode = detail::TapeNode;
    struct Integer {
        bool isUnsigned;
        uint64_t unsignedValue;
        int64_t signedValue;
    };

    // A reader of a value below `parent`'s, sharing its error slot.
    Reader(const Value* value, std::string path, const Reader& parent);
    Reader(TapeNode node, std::optional<Error>* error);

    bool exists() const;
    bool isNull() const;
    // A number's reading in one look: whether it is there and not null, and the number it is if it is
    // one. Floats are read at every point of a stroke.
    struct NumberLook {
        bool present;
        std::optional<double> number;
    };
    NumberLook lookAtNumber() const;
    template <class T> static constexpr bool isNumber = std::same_as<T, float> || std::same_as<T, double>;
    // The same for an integer.
    struct IntegerLook {
        bool present;
        std::optional<Integer> integer;
    };
    IntegerLook lookAtInteger() const;
    template <class T> static constexpr bool isInteger = std::integral<T> && !std::same_as<T, bool>;
    // The number as T, or an error for none (a value of another type) or one beyond a float.
    template <class T> T numberAs(std::optional<double> number) const {
        if (!number) {
            fail(Error::Kind::wrongType, "expected a number");
            return 0;
        }
        if constexpr (std::same_as<T, float>) {
            if (!detail::fitsFloat(*number)) {
                fail(Error::Kind::outOfRange, "number does not fit in a 32-bit float");
                return 0;
            }
            return static_cast<float>(*number);
        } else {
            return *number;
        }
    }
    // The elements of a required array: their count to `reserve`, then each to `visit`.
    void visitElements(void* into, void (*reserve)(void*, size_t), void* context,
                       void (*visit)(void*, const Reader&)) const;
    // The nodes of the members `keys` of this object of a fast document, the last of equal keys.
    void findOnTape(std::span<const std::string_view> keys, std::span<TapeNode> found) const;
    // The members of each element, as `mapPlainNumbers` reads them, into `found`, each then handed to
    // `take`: the array's count to `reserve` first. False where `mapPlainNumbers` gives none.
    bool plainNumbersOnTape(std::span<const std::string_view> keys, std::span<PlainNumber> found, void* into,
                            void (*reserve)(void*, size_t), void* context, bool (*take)(void*)) const;
    // The value as that type, or none for a value of another type.
    std::optional<bool> asBoolean() const;
    std::optional<Integer> asInteger() const;
    std::optional<double> asNumber() const;
    std::optional<std::string> asString() const;
    Value asValue() const;

    template <Readable T> T convert() const;
    // The integer as T, or an error for none (a value of another type) or one outside T.
    template <std::integral T> T integerAs(std::optional<Integer> integer) const;

    const Value* value_ = nullptr;
    std::optional<TapeNode> tape_; // set for the readers of a fast document
    std::string path_;
    // Where the first error goes. The readers of a parsed value own it together; those of a fast
    // document, which cannot outlive it anyway, leave it to the document, and copy no count.
    std::optional<Error>* error_ = nullptr;
    std::shared_ptr<std::optional<Error>> errorOwner_;
};

template <std::integral T> T Reader::integerAs(std::optional<Integer> integer) const {
    if (integer && integer->isUnsigned) {
        const uint64_t raw = integer->unsignedValue;
        if (raw > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            fail(Error::Kind::outOfRange, "integer out of range");
            return T{};
        }
        return static_cast<T>(raw);
    }
    if (integer) {
        const int64_t raw = integer->signedValue;
        if (!detail::fitsInteger<T>(raw)) {
            fail(Error::Kind::outOfRange, "integer out of range");
            return T{};
        }
        return static_cast<T>(raw);
    }
    fail(Error::Kind::wrongType, "expected an integer");
    return T{};
}

template <Readable T> T Reader::convert() const {
    if constexpr (std::same_as<T, Value>) {
        return asValue();
    } else if constexpr (std::same_as<T, bool>) {
        const std::optional<bool> boolean = asBoolean();
        if (!boolean) {
            fail(Error::Kind::wrongType, "expected a Boolean");
            return false;
        }
        return *boolean;
    } else if constexpr (std::integral<T>) {
        return integerAs<T>(asInteger());
    } else if constexpr (std::same_as<T, std::string>) {
        std::optional<std::string> text = asString();
        if (!text) {
            fail(Error::Kind::wrongType, "expected a string");
            return {};
        }
        return *std::move(text);
    } else {
        return numberAs<T>(asNumber());
    }
}

} // namespace orvi::json
