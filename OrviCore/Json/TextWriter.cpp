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

bool isPlain(std::string_view text) {
    // Most text, every key among it, is plain: printable ASCII that needs no escape. Long text (a
    // fill's mask) is judged 64 characters at a time without a branch, which vectorises.
    const auto escaped = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return unsigned{byte < 0x20} | unsigned{byte >= 0x80} | unsigned{c == '"'} | unsigned{c == '\\'};
    };
    constexpr size_t run = 64;
    size_t at = 0;
    for (; at + run <= text.size(); at += run) {
        unsigned any = 0;
        for (size_t i = at; i < at + run; ++i) {
            any |= escaped(text[i]);
        }
        if (any != 0) {
            return false;
        }
    }
    return std::ranges::none_of(text.substr(at), escaped);
}

// Text that is not plain, quoted and escaped; false, with nothing written, for text that is not UTF-8.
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

// A float's shortest decimal: significand × 10^exponent, the significand without trailing zeros.
struct ShortDecimal {
    bool negative = false;
    uint64_t significand = 0;
    int exponent = 0;
    // Known to lie well inside the rounding interval of the double it reads as (see below).
    bool clearOfDoubleBounds = false;
};

// The decimal of a float's shortest text, as `std::to_chars` writes it.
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
        decimal.significand = decimal.significand * 10 + static_cast<uint64_t>(*at - '0');
    }
    if (at < last) {
        int written = 0;
        std::from_chars(at + (at[1] == '+' ? 2 : 1), last, written);
        decimal.exponent += written;
    }
    return decimal;
}

constexpr std::array<uint64_t, 20> powersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// A decimal of 10^-J steps nearest to a float: c, and twice its distance from the float in units of
// 10^-J·2^q (the float being m·2^q).
struct Nearest {
    uint64_t c;
    uint64_t twiceOff;
};

// One step of the search below in integers of type `Wide`, which must hold 2m·10^J·2: the nearest
// decimal, or none when it lies outside the interval, or c = 0 for a tie or a boundary, which the caller
// leaves to the library.
template <class Wide> std::optional<Nearest> nearestWithin(uint64_t m, int shift, uint64_t power) {
    const Wide scaled = Wide{m} * power; // value·10^J·2^shift
    auto c = static_cast<uint64_t>(scaled >> shift);
    if (shift > 0) {
        const Wide rest = scaled & ((Wide{1} << shift) - 1);
        const Wide half = Wide{1} << (shift - 1);
        if (rest == half) {
            return Nearest{0, 0};
        }
        c += rest > half ? 1 : 0;
    }
    const Wide twice = scaled << 1;
    const Wide rounded = Wide{c} << (shift + 1);
    const Wide off = rounded > twice ? rounded - twice : twice - rounded;
    if (off == power) {
        return Nearest{0, 0};
    }
    return off < power ? std::optional(Nearest{c, static_cast<uint64_t>(off)}) : std::nullopt;
}

template <class Wide> bool shortestIn(uint64_t m, int shift, int from, Nearest& shortest, int& steps) {
    for (int j = from; j >= 0; --j) {
        const std::optional<Nearest> nearest = nearestWithin<Wide>(m, shift, powersOfTen[size_t(j)]);
        if (!nearest) {
            break;
        }
        if (nearest->c == 0) {
            return false;
        }
        shortest = *nearest;
        steps = j;
    }
    return steps >= 0;
}

// Whether a decimal c·10^-J that reads back as the float m·2^q, at `twiceOff` (see `Nearest`), lies
// within 31/64 of a double's gap of the double nearest to it, which is the margin `printNumber` asks of
// the decimals it writes itself. The float is a double of the same binade (it is not a power of two),
// so the decimal lies N·2^29/10^J gaps of a double from a double, N = twiceOff/2, and only the fraction
// of that matters. Worked out in doubles within 2^-24 of a gap, and said only with room to spare; false
// for J above 15, where the numbers would no longer be exact.
bool clearOfDoubleBounds(uint64_t twiceOff, int j) {
    static constexpr std::array<double, 16> inverseTens{1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                                        1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
    if (j >= int(inverseTens.size())) {
        return false;
    }
    const double gaps = static_cast<double>(twiceOff) * 0x1p28 * inverseTens[size_t(j)];
    const double fraction = gaps - static_cast<double>(static_cast<uint64_t>(gaps));
    return std::abs(fraction - 0.5) > 1.0 / 64 + 0x1p-20;
}

// The decimal `std::to_chars` finds for a float, worked out exactly in integers for the floats
// between 2^-27 and 2^24 that are not powers of two (nearly every coordinate, width and pressure of a
// draft), false for the rest and for a decimal that lies exactly on a tie or a boundary of
// the float's rounding interval. The float is m·2^q; the decimal of 10^-J steps nearest to it is
// c = round(m·2^q·10^J), and it reads back as the float when |c·10^-J − m·2^q| < 2^(q−1), that is
// |c·2^(1−q) − 2m·10^J| < 10^J. That holds for the first J whose steps are finer than 2^q, and
// every J from there down to the shortest one (a coarser grid's decimal lies on every finer grid),
// and for none below it; at J = 0 the float's interval holds one integer at most, so no decimal of
// fewer digits reads back to it and differs.
bool shortestExactly(float value, ShortDecimal& decimal) {
    const auto bits = std::bit_cast<uint32_t>(value);
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const uint32_t fraction = bits & 0x7FFFFF;
    if (biased < 100 || biased > 150 || fraction == 0) {
        return false;
    }
    const uint64_t m = fraction | (uint32_t{1} << 23);
    const int shift = 150 - biased; // −q, 0...50
    // floor(log10 2^-q) + 1: 10^-J < 2^q from this J on.
    const int from = ((shift * 78913) >> 18) + 1;
    Nearest shortest{};
    int steps = -1;
    // 2m·10^J·2 fits 64 bits up to J = 11, for every value from about 0.0001 up.
    __extension__ using Wider = unsigned __int128;
    if (!(from <= 11 ? shortestIn<uint64_t>(m, shift, from, shortest, steps)
                     : shortestIn<Wider>(m, shift, from, shortest, steps))) {
        return false;
    }
    decimal.clearOfDoubleBounds = clearOfDoubleBounds(shortest.twiceOff, steps);
    int exponent = -steps;
    while (shortest.c % 10 == 0) {
        shortest.c /= 10;
        ++exponent;
    }
    decimal.negative = (bits >> 31) != 0;
    decimal.significand = shortest.c;
    decimal.exponent = exponent;
    return true;
}

int digitCount(uint64_t value) {
    // floor(log10 value) + 1 from its bit width, one short just above a power of ten.
    const int count = (std::bit_width(value | 1) * 1233) >> 12;
    return count + (value >= powersOfTen[size_t(count)] ? 1 : 0);
}

// The eight decimal digits of a value below 10^8, leading zeros and all, as the bytes of a word in
// memory order: its halves, their hundreds and those hundreds' tens are split side by side in lanes of
// one word, each division a multiplication and a shift.
uint64_t eightDigits(uint32_t value) {
    const uint64_t halves = value / 10000 | uint64_t{value % 10000} << 32;
    const uint64_t hundreds = (halves * 10486) >> 20 & 0x0000007F0000007Fu;
    const uint64_t pairs = (halves - hundreds * 100) << 16 | hundreds;
    const uint64_t tens = (pairs * 103) >> 10 & 0x000F000F000F000Fu;
    const uint64_t digits = ((pairs - tens * 10) << 8 | tens) + 0x3030303030303030u;
    return std::endian::native == std::endian::little ? digits : std::byteswap(digits);
}

// The decimal digits of `value`, below 10^16, written at `out`; how many. Up to eight bytes beyond
// them may be overwritten.
int writeDigits(uint64_t value, char* out) {
    const int count = digitCount(value);
    const auto put = [&out](uint64_t digits, int length) {
        // The last `length` of the eight digits.
        const int unwanted = 8 * (8 - length);
        digits = std::endian::native == std::endian::little ? digits >> unwanted : digits << unwanted;
        std::memcpy(out, &digits, sizeof digits);
        out += length;
    };
    if (count > 8) {
        put(eightDigits(static_cast<uint32_t>(value / 100000000)), count - 8);
        put(eightDigits(static_cast<uint32_t>(value % 100000000)), 8);
    } else {
        put(eightDigits(static_cast<uint32_t>(value)), count);
    }
    return count;
}

// The double that a decimal of fewer than 16 digits and a power of ten up to 22 reads as, when the
// decimal lies too near that double's rounding bounds for its digits to be what the library prints
// of the double; none when they are.
std::optional<double> nearBounds(const ShortDecimal& decimal) {
    static constexpr std::array<double, 23> powers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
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
        return decimal.negative ? -read : read;
    }
    return std::nullopt;
}

// Prints a float as `dump` prints `json::number` of it: the shortest float text read as a double,
// printed by the library's own double formatting, whose digits are not always the shortest.
char* printNumber(float value, char* out) {
    ShortDecimal decimal;
    char shortest[32];
    const char* end = shortest;
    if (!shortestExactly(value, decimal)) {
        end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        decimal = takenApart(shortest, end);
        while (decimal.significand != 0 && decimal.significand % 10 == 0) {
            decimal.significand /= 10;
            ++decimal.exponent;
        }
    }
    if (decimal.significand == 0 || decimal.significand >= powersOfTen[15] || decimal.exponent < -22 ||
        decimal.exponent > 22) {
        if (end == shortest) {
            end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        }
        double read = 0;
        std::from_chars(shortest, end, read);
        return nlohmann::detail::to_chars(out, out + 64, read);
    }
    if (!decimal.clearOfDoubleBounds) {
        if (const std::optional<double> read = nearBounds(decimal)) {
            return nlohmann::detail::to_chars(out, out + 64, *read);
        }
    }
    char* at = out;
    if (decimal.negative) {
        *at++ = '-';
    }
    // A fraction below 1, the commonest number of a draft, the library writes as 0.000ddd: its digits
    // go there at once rather than moved into place.
    const int point = digitCount(decimal.significand) + decimal.exponent;
    if (point > -4 && point <= 0) {
        // Eight characters at once, of which the digits overwrite those beyond the zeros wanted.
        std::memcpy(at, "0.000000", 8);
        at += 2 - point;
        return at + writeDigits(decimal.significand, at);
    }
    const int count = writeDigits(decimal.significand, at);
    return nlohmann::detail::dtoa_impl::format_buffer(at, count, decimal.exponent, -4,
                                                      std::numeric_limits<double>::digits10);
}

} // namespace

char* TextWriter::grow(size_t count) {
    text_.resize_and_overwrite(std::max(text_.size() * 2, size_ + count + 4096),
                               [](char*, size_t size) { return size; });
    return text_.data() + size_;
}

void TextWriter::put(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    size_ += text.size();
}

void TextWriter::quoted(std::string_view text) {
    if (isPlain(text)) {
        char* at = room(text.size() + 2);
        *at = '"';
        std::memcpy(at + 1, text.data(), text.size());
        at[text.size() + 1] = '"';
        size_ += text.size() + 2;
        return;
    }
    scratch_.clear();
    if (!appendEscaped(scratch_, text)) {
        notUTF8_ = true;
        return;
    }
    put(scratch_);
}

void TextWriter::beginValue() {
    if (!levels_.empty() && !levels_.back().isObject && levels_.back().count++ > 0) {
        put(',');
    }
}

void TextWriter::closeMember() {
    const Level& level = levels_.back();
    if (members_.size() > level.membersFrom) {
        members_.back().end = size_;
    }
}

void TextWriter::beginObject() {
    beginValue();
    put('{');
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
    put('}');
}

void TextWriter::beginArray() {
    beginValue();
    put('[');
    levels_.push_back({false});
}

void TextWriter::endArray() {
    assert(!levels_.empty() && !levels_.back().isObject);
    levels_.pop_back();
    put(']');
}

void TextWriter::key(std::string_view key) {
    assert(!levels_.empty() && levels_.back().isObject);
    closeMember();
    Level& level = levels_.back();
    if (level.count++ > 0) {
        put(',');
    }
    level.key = key;
    members_.push_back({key, size_, openEnd});
    quoted(key);
    put(':');
}

void TextWriter::string(std::string_view text) {
    beginValue();
    quoted(text);
}

void TextWriter::boolean(bool value) {
    beginValue();
    put(value ? std::string_view("true") : std::string_view("false"));
}

void TextWriter::integer(int64_t value) {
    beginValue();
    char* at = room(24);
    size_ = static_cast<size_t>(std::to_chars(at, at + 24, value).ptr - text_.data());
}

void TextWriter::number(float value) {
    beginValue();
    if (!std::isfinite(value)) {
        failNonFinite();
        put('0');
        return;
    }
    // Printed straight into the text: at most 2 + 4 + 17 + 6 characters.
    size_ = static_cast<size_t>(printNumber(value, room(32)) - text_.data());
}

void TextWriter::numberObject(std::span<const NumberMember> members) {
    // Plain keys in byte order and finite numbers need neither sorting nor a path: the object is
    // written in one go. Anything else goes member by member.
    if (!keysPlainAndInOrder(members)) {
        Sink::numberObject(members);
        return;
    }
    size_t length = 2;
    for (const NumberMember& member : members) {
        const auto* value = std::get_if<float>(&member.value);
        if (value && !std::isfinite(*value)) {
            Sink::numberObject(members);
            return;
        }
        length += member.key.size() + 4 + 32;
    }
    beginValue();
    char* const start = room(length);
    char* at = start;
    *at++ = '{';
    for (const NumberMember& member : members) {
        if (std::holds_alternative<std::monostate>(member.value)) {
            continue;
        }
        if (at - start > 1) {
            *at++ = ',';
        }
        *at++ = '"';
        at = std::copy(member.key.begin(), member.key.end(), at);
        *at++ = '"';
        *at++ = ':';
        if (const auto* value = std::get_if<float>(&member.value)) {
            at = printNumber(*value, at);
        } else {
            at = std::to_chars(at, at + 24, std::get<int64_t>(member.value)).ptr;
        }
    }
    *at++ = '}';
    size_ += static_cast<size_t>(at - start);
}

bool TextWriter::keysPlainAndInOrder(std::span<const NumberMember> members) {
    const auto same = [](const NumberMember& member, const std::string& key) { return member.key == key; };
    if (std::ranges::equal(members, orderedKeys_, same)) {
        return true;
    }
    for (size_t i = 0; i < members.size(); ++i) {
        if (!isPlain(members[i].key) || (i > 0 && members[i].key <= members[i - 1].key)) {
            return false;
        }
    }
    orderedKeys_.assign(members.size(), {});
    std::ranges::transform(members, orderedKeys_.begin(),
                           [](const NumberMember& member) { return std::string(member.key); });
    return true;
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
    text_.resize(size_);
    return std::move(text_);
}

} // namespace orvi::json
