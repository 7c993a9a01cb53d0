#pragma once

#include "OrviCore/Json/Json.h"
#include "OrviCore/Support/RawValues.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The JSON bodies of the backend's requests and answers.
//
// A body is a plain record that lists its members once, in declaration order, in a static
// `describe(self, visit)`; writing and reading both walk that list, so the two cannot drift apart.
// Each entry says how its member travels:
//   visit("key", self.field)            required, or optional when the field is a std::optional
//   visit("key", self.field, fallback)  a missing member reads as `fallback`; always written
//   visit.omitWhenEmpty("key", self.list)  a list left out while empty; absent reads as empty
// Writing leaves absent optionals out and sorts keys; reading ignores unknown members and is all
// or nothing. A body that is only ever sent declares `static constexpr bool requestOnly = true`: the
// app has no decoder for it, and the development server reads it with `decodeRequest`.
namespace orvi::api {

// What a body's member list is checked against; never called.
struct MemberProbe {
    template <class M> void operator()(std::string_view, M&) const;
    template <class M> void operator()(std::string_view, M&, const std::type_identity_t<M>&) const;
    template <class M> void omitWhenEmpty(std::string_view, M&) const;
};

template <class T>
concept Body = std::is_class_v<T> && requires(const T& body, T& mutableBody, MemberProbe probe) {
    T::describe(body, probe);
    T::describe(mutableBody, probe);
};

template <class T>
concept ResponseBody = Body<T> && !requires {
    T::requestOnly;
};

// How one value is written and read. Specialised for the types bodies carry.
template <class T> struct ValueCodec;

template <class T>
requires(std::same_as<T, std::string> || std::same_as<T, bool> || std::same_as<T, int64_t> ||
         std::same_as<T, int32_t>) struct ValueCodec<T> {
    static json::Value encode(const T& value) { return value; }
    static T decode(const json::Reader& reader) { return reader.get<T>(); }
};

// An enumeration with texts travels as its text; any other text does not read.
template <RawValued E> struct ValueCodec<E> {
    static json::Value encode(E value) { return std::string(rawValue(value)); }
    static E decode(const json::Reader& reader) {
        const auto text = reader.get<std::string>();
        const auto value = fromRawValue<E>(text);
        if (!value) {
            reader.fail(json::Error::Kind::invalid, "not one of the known values");
            return E{};
        }
        return *value;
    }
};

template <class T> struct ValueCodec<std::vector<T>> {
    static json::Value encode(const std::vector<T>& values) {
        json::Value array = json::Value::array();
        for (const auto& value : values) {
            array.push_back(ValueCodec<T>::encode(value));
        }
        return array;
    }
    static std::vector<T> decode(const json::Reader& reader) {
        return reader.mapElements<T>(
            [](const json::Reader& element) { return ValueCodec<T>::decode(element); });
    }
};

template <class T> struct ValueCodec<std::map<std::string, T>> {
    static json::Value encode(const std::map<std::string, T>& values) {
        json::Value object = json::Value::object();
        for (const auto& [key, value] : values) {
            object[key] = ValueCodec<T>::encode(value);
        }
        return object;
    }
    static std::map<std::string, T> decode(const json::Reader& reader) {
        std::map<std::string, T> values;
        for (const auto& [key, member] : reader.members()) {
            values.emplace(key, ValueCodec<T>::decode(member));
        }
        return values;
    }
};

template <class T> json::Value encodeValue(const T& value) {
    return ValueCodec<T>::encode(value);
}
template <class T> T decodeValue(const json::Reader& reader) {
    return ValueCodec<T>::decode(reader);
}

template <class T> inline constexpr bool isOptional = false;
template <class T> inline constexpr bool isOptional<std::optional<T>> = true;

class BodyWriter {
  public:
    explicit BodyWriter(json::Value& object) : object_(object) {}

    template <class M> void operator()(std::string_view key, const M& member) {
        if constexpr (isOptional<M>) {
            if (member) {
                object_[std::string(key)] = encodeValue(*member);
            }
        } else {
            object_[std::string(key)] = encodeValue(member);
        }
    }
    template <class M>
    void operator()(std::string_view key, const M& member, const std::type_identity_t<M>&) {
        object_[std::string(key)] = encodeValue(member);
    }
    template <class M> void omitWhenEmpty(std::string_view key, const M& member) {
        if (!member.empty()) {
            object_[std::string(key)] = encodeValue(member);
        }
    }

  private:
    json::Value& object_;
};

class BodyReader {
  public:
    explicit BodyReader(const json::Reader& object) : object_(object) {}

    template <class M> void operator()(std::string_view key, M& member) {
        const auto value = object_[key];
        if constexpr (isOptional<M>) {
            member.reset();
            if (value.present()) {
                member = decodeValue<typename M::value_type>(value);
            }
        } else {
            member = decodeValue<M>(value);
        }
    }
    template <class M>
    void operator()(std::string_view key, M& member, const std::type_identity_t<M>& fallback) {
        const auto value = object_[key];
        // Not one conditional expression: with the fallback a const lvalue, its result is a const
        // value, which is copied into the member rather than moved (a whole note list).
        if (value.missing()) {
            member = fallback;
        } else {
            member = decodeValue<M>(value);
        }
    }
    template <class M> void omitWhenEmpty(std::string_view key, M& member) {
        const auto value = object_[key];
        member = value.missing() ? M{} : decodeValue<M>(value);
    }

  private:
    const json::Reader& object_;
};

template <Body T> struct ValueCodec<T> {
    static json::Value encode(const T& body) {
        json::Value object = json::Value::object();
        BodyWriter writer(object);
        T::describe(body, writer);
        return object;
    }
    static T decode(const json::Reader& reader) {
        T body{};
        if (reader.requireObject()) {
            BodyReader bodyReader(reader);
            T::describe(body, bodyReader);
        }
        return body;
    }
};

// The body as request bytes: compact, keys sorted, "/" unescaped; text that is not UTF-8 does not
// write (bodies hold no floating-point number).
template <Body T> json::Result<std::string> encode(const T& body) {
    return json::dump(encodeValue(body));
}

// Reads a body from a parsed document, such as a frame that carries one; the first problem
// anywhere in it fails the whole body.
template <ResponseBody T> json::Result<T> decode(const json::Reader& document) {
    return document.finish(decodeValue<T>(document));
}

// Reads an answer's bytes. Text that reads well reads the same through the fast parser, at a
// fraction of the cost; text that does not is read again by the strict one, whose reader names the
// exact problem.
template <ResponseBody T> json::Result<T> decode(std::string_view text) {
    if (const auto fast = json::FastDocument::parse(text)) {
        if (auto body = decode<T>(json::Reader(*fast))) {
            return body;
        }
    }
    const auto document = json::parse(text);
    if (!document) {
        return std::unexpected(document.error());
    }
    return decode<T>(json::Reader(*document));
}

// Reads the bytes of a request-only body under the same rules as an answer's, as the server that
// receives it does.
template <Body T>
requires(!ResponseBody<T>) json::Result<T> decodeRequest(std::string_view text) {
    const auto document = json::parse(text);
    if (!document) {
        return std::unexpected(document.error());
    }
    const json::Reader reader(*document);
    return reader.finish(decodeValue<T>(reader));
}

} // namespace orvi::api
