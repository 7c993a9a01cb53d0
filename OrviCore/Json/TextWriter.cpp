#include "OrviCore/Json/TextWriter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvi::json {

namespace {

constexpr size_t openEnd = std::numeric_limits<size_t>::max();

// False, with nothing written, for text that is not UTF-8.
bool appendEscaped(std::string& out, std::string_view text) {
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

// The double nearest to the decimal text of a float. Its digits and a small power of ten are exact
// doubles, so one multiplication or division rounds to the nearest double, as a full parse does; the
// rest is left to the parse.
double readShort(std::string_view text) {
    static constexpr std::array<double, 23> powers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = text.starts_with('-');
    uint64_t digits = 0;
    int count = 0;
    int exponent = 0;
    size_t i = negative ? 1 : 0;
    for (bool fraction = false; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
        count += digits > 0 ? 1 : 0;
        exponent -= fraction ? 1 : 0;
    }
    if (i < text.size()) {
        int written = 0;
        std::from_chars(text.data() + i + (text[i + 1] == '+' ? 2 : 1), text.data() + text.size(), written);
        exponent += written;
    }
    if (count > 15 || exponent < -22 || exponent > 22) {
        double read = 0;
        std::from_chars(text.data(), text.data() + text.size(), read);
        return read;
    }
    const auto significand = static_cast<double>(digits);
    const double magnitude =
        exponent < 0 ? significand / powers[size_t(-exponent)] : significand * powers[size_t(exponent)];
    return negative ? -magnitude : magnitude;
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
    // As `json::number` makes it and `dump` prints it: the shortest float text read as a double,
    // printed by the library's own double formatting, whose digits are not always the shortest.
    char shortest[32];
    const char* end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
    const double read = readShort({shortest, end});
    char printed[64];
    text_.append(printed, nlohmann::detail::to_chars(printed, printed + sizeof printed, read));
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
