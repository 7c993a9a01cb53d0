#include "OrviCore/Json/TextWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvi::json {

namespace {

constexpr size_t openEnd = std::numeric_limits<size_t>::max();

// False, with nothing written, for text that is not UTF-8.
bool appendEscaped(std::string& out, std::string_view text) {
    // Most text, every key among it, is plain: printable ASCII that needs no escape.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    };
    if (std::ranges::all_of(text, plain)) {
        out.reserve(out.size() + text.size() + 2);
        out += '"';
        out.append(text);
        out += '"';
        return true;
    }
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        // Multi-byte text is left to the library, which checks it.
        try {
            out += Value(std::string(text)).dump(-1, ' ', false, Value::error_handler_t::strict);
        } catch (const Value::type_error&) {
            return false;
        }
        return true;
    }
    out += '"';
    // Runs of plain characters go in whole.
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
            continue;
        }
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        }
        }
    }
    out.append(text, plainFrom);
    out += '"';
    return true;
}

// A float's shortest decimal text taken apart: its significant digits, without leading zeros, and
// the power of ten of the last one.
struct ShortDecimal {
    bool negative = false;
    std::array<char, 32> digits{};
    int count = 0;
    uint64_t significand = 0;
    int exponent = 0;
};

ShortDecimal takenApart(const char* first, const char* last) {
    ShortDecimal decimal;
    const char* at = first;
    decimal.negative = *at == '-';
    at += decimal.negative ? 1 : 0;
    for (bool fraction = false; at < last && *at != 'e'; ++at) {
        if (*at == '.') {
            fraction = true;
            continue;
        }
        decimal.exponent -= fraction ? 1 : 0;
        if (decimal.count > 0 || *at != '0') {
            decimal.digits[size_t(decimal.count++)] = *at;
            decimal.significand = decimal.significand * 10 + static_cast<uint64_t>(*at - '0');
        }
    }
    if (at < last) {
        int written = 0;
        std::from_chars(at + (at[1] == '+' ? 2 : 1), last, written);
        decimal.exponent += written;
    }
    return decimal;
}

// Prints a float as `dump` prints `json::number` of it: the shortest float text read as a double,
// printed by the library's own double formatting, whose digits are not always the shortest.
char* printNumber(float value, char* out) {
    static constexpr std::array<double, 23> powers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    char shortest[32];
    const char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    const ShortDecimal decimal = takenApart(shortest, end);
    if (decimal.count == 0 || decimal.count > 15 || decimal.exponent < -22 || decimal.exponent > 22) {
        double read = 0;
        std::from_chars(shortest, end, read);
        return nlohmann::detail::to_chars(out, out + 64, read);
    }
    // Its digits and a small power of ten are exact doubles, so one multiplication or division rounds
    // to the nearest double, as a full parse does, and a fused multiply-add gives the rounding's error
    // exactly (times the power, for a division).
    const double significand = static_cast<double>(decimal.significand);
    const double power = powers[size_t(std::abs(decimal.exponent))];
    const bool divided = decimal.exponent < 0;
    const double read = divided ? significand / power : significand * power;
    const double error =
        std::abs(divided ? std::fma(-read, power, significand) : std::fma(significand, power, -read));
    // The library prints the shortest digits it finds between the double's neighbours, less a margin
    // of its own arithmetic (well under 1/500 of the gap). The float's digits are the only ones that
    // short in there, so where they lie clear of that margin they are what it prints. Below a power of
    // two the gap is narrower, and near the margin the library decides.
    const auto bits = std::bit_cast<uint64_t>(read);
    const bool powerOfTwo = (bits & ((uint64_t{1} << 52) - 1)) == 0;
    // Half the gap to the next double is 2^(e − 53) for a double in [2^e, 2^(e+1)).
    const double halfGap = (divided ? power : 1.0) * std::bit_cast<double>(((bits >> 52) - 53) << 52);
    if (powerOfTwo || !(error < halfGap * (1 - 1.0 / 32))) {
        return nlohmann::detail::to_chars(out, out + 64, decimal.negative ? -read : read);
    }
    char* at = out;
    if (decimal.negative) {
        *at++ = '-';
    }
    int count = decimal.count;
    int exponent = decimal.exponent;
    while (count > 1 && decimal.digits[size_t(count - 1)] == '0') {
        --count;
        ++exponent;
    }
    std::memcpy(at, decimal.digits.data(), size_t(count));
    return nlohmann::detail::dtoa_impl::format_buffer(at, count, exponent, -4,
                                                      std::numeric_limits<double>::digits10);
}

} // namespace

void TextWriter::beginValue() {
    if (!levels_.empty() && !levels_.back().isObject && levels_.back().count++ > 0) {
        text_ += ',';
    }
}

void TextWriter::closeMember() {
    const Level& level = levels_.back();
    if (members_.size() > level.membersFrom) {
        members_.back().end = text_.size();
    }
}

void TextWriter::beginObject() {
    beginValue();
    text_ += '{';
    levels_.push_back({true, 0, members_.size(), {}});
}

void TextWriter::endObject() {
    assert(!levels_.empty() && levels_.back().isObject);
    closeMember();
    const auto first = members_.begin() + static_cast<std::ptrdiff_t>(levels_.back().membersFrom);
    const auto byKey = [](const Member& a, const Member& b) { return a.key < b.key; };
    if (!std::is_sorted(first, members_.end(), byKey)) {
        const size_t begin = first->begin;
        std::vector<Member> sorted(first, members_.end());
        std::ranges::sort(sorted, byKey);
        scratch_.clear();
        for (const Member& member : sorted) {
            if (!scratch_.empty()) {
                scratch_ += ',';
            }
            scratch_.append(text_, member.begin, member.end - member.begin);
        }
        text_.replace(begin, scratch_.size(), scratch_);
    }
    members_.erase(first, members_.end());
    levels_.pop_back();
    text_ += '}';
}

void TextWriter::beginArray() {
    beginValue();
    text_ += '[';
    levels_.push_back({false});
}

void TextWriter::endArray() {
    assert(!levels_.empty() && !levels_.back().isObject);
    levels_.pop_back();
    text_ += ']';
}

void TextWriter::key(std::string_view key) {
    assert(!levels_.empty() && levels_.back().isObject);
    closeMember();
    Level& level = levels_.back();
    if (level.count++ > 0) {
        text_ += ',';
    }
    level.key = key;
    members_.push_back({key, text_.size(), openEnd});
    notUTF8_ = !appendEscaped(text_, key) || notUTF8_;
    text_ += ':';
}

void TextWriter::string(std::string_view text) {
    beginValue();
    notUTF8_ = !appendEscaped(text_, text) || notUTF8_;
}

void TextWriter::boolean(bool value) {
    beginValue();
    text_ += value ? "true" : "false";
}

void TextWriter::integer(int64_t value) {
    beginValue();
    char buffer[24];
    text_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void TextWriter::number(float value) {
    beginValue();
    if (!std::isfinite(value)) {
        failNonFinite();
        text_ += '0';
        return;
    }
    // Printed straight into the text: at most 2 + 4 + 17 + 6 characters.
    const size_t size = text_.size();
    text_.resize_and_overwrite(size + 32, [size, value](char* text, size_t) {
        return static_cast<size_t>(printNumber(value, text + size) - text);
    });
}

void TextWriter::failNonFinite() {
    std::vector<PathStep> path;
    for (const Level& level : levels_) {
        if (level.isObject) {
            path.emplace_back(level.key);
        } else {
            path.emplace_back(level.count - 1);
        }
    }
    if (!nonFinite_ || path < *nonFinite_) {
        nonFinite_ = std::move(path);
    }
}

Result<std::string> TextWriter::finish() && {
    assert(levels_.empty());
    if (nonFinite_) {
        std::string path;
        for (const PathStep& step : *nonFinite_) {
            if (const auto* key = std::get_if<std::string_view>(&step)) {
                if (!path.empty()) {
                    path += '.';
                }
                path += *key;
            } else {
                path += "[" + std::to_string(std::get<size_t>(step)) + "]";
            }
        }
        return std::unexpected(Error{Error::Kind::nonFinite, path, "NaN or infinity cannot be written"});
    }
    if (notUTF8_) {
        return std::unexpected(Error{Error::Kind::invalid, "", "text is not UTF-8"});
    }
    return std::move(text_);
}

} // namespace orvi::json
