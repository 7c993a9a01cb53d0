#include "OrviCore/Json/TextWriter.h"

#include "OrviCore/Json/NumberText.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orvi::json {

namespace {

constexpr size_t openEnd = std::numeric_limits<size_t>::max();

bool isPlain(std::string_view text) {
    // Most text, every key among it, is plain: printable ASCII that needs no escape. Long text (a
    // fill's mask) is judged 64 characters at a time without a branch, which vectorises.
    // Bytes of flags, so that the vector lanes stay a byte wide.
    const auto escaped = [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return static_cast<uint8_t>(uint8_t{byte < 0x20} | uint8_t{byte >= 0x80} | uint8_t{c == '"'} |
                                    uint8_t{c == '\\'});
    };
    constexpr size_t run = 64;
    size_t at = 0;
    for (; at + run <= text.size(); at += run) {
        uint8_t any = 0;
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

void TextWriter::bytesAsBase64(std::span<const uint8_t> bytes) {
    // Base64 is plain text: it goes straight in, without a string of its own or a look for escapes.
    beginValue();
    const size_t size = base64::encodedSize(bytes.size());
    char* at = room(size + 2);
    *at = '"';
    base64::encodeInto(bytes, at + 1);
    at[size + 1] = '"';
    size_ += size + 2;
}

void TextWriter::boolean(bool value) {
    beginValue();
    put(value ? std::string_view("true") : std::string_view("false"));
}

void TextWriter::integer(int64_t value) {
    beginValue();
    size_ = static_cast<size_t>(writeInteger(value, room(numberRoom)) - text_.data());
}

void TextWriter::number(float value) {
    beginValue();
    if (!std::isfinite(value)) {
        failNonFinite();
        put('0');
        return;
    }
    size_ = static_cast<size_t>(writeNumber(value, room(numberRoom)) - text_.data());
}

void TextWriter::numberObjects(std::span<const std::string_view> keys, std::span<const Number> numbers) {
    // Numbers under plain keys in byte order need no sorting: the objects are written in one go, each
    // member from the text kept for its key. Anything else goes member by member.
    if (!keepNumberKeys(keys)) {
        Sink::numberObjects(keys, numbers);
        return;
    }
    const PreparedNumber* prepared = prepareFloats(numbers);
    beginValue();
    const size_t objects = numbers.size() / keys.size();
    char* const start = room(2 + objects * (3 + keys.size() * (1 + NumberKey::room + numberRoom)));
    // Held here, as the numbers' writing could change the writer for all the compiler knows.
    const std::span<const NumberKey> kept(numberKeys_);
    const Number* number = numbers.data();
    char* at = start;
    *at++ = '[';
    for (size_t object = 0; object < objects; ++object) {
        *at = ',';
        at += object > 0 ? 1 : 0;
        *at++ = '{';
        // A comma before each member but the first, which starts where the object does.
        const char* const members = at;
        for (const NumberKey& key : kept) {
            const Number& value = *number++;
            if (std::holds_alternative<std::monostate>(value)) {
                continue;
            }
            *at = ',';
            at += at != members ? 1 : 0;
            std::memcpy(at, key.text.data(), NumberKey::room);
            at += key.length;
            if (const auto* decimal = std::get_if<float>(&value)) {
                const PreparedNumber* found = prepared;
                prepared += prepared != nullptr ? 1 : 0;
                if (!std::isfinite(*decimal)) [[unlikely]] {
                    // As `number` does; the text is not handed out.
                    failNonFinite({object, keys[static_cast<size_t>(&key - kept.data())]});
                    *at++ = '0';
                } else {
                    at = found != nullptr ? writePrepared(*decimal, *found, at) : writeNumber(*decimal, at);
                }
            } else {
                at = writeInteger(std::get<int64_t>(value), at);
            }
        }
        *at++ = '}';
    }
    *at++ = ']';
    size_ += static_cast<size_t>(at - start);
}

const PreparedNumber* TextWriter::prepareFloats(std::span<const Number> numbers) {
    if (!preparesNumbers()) {
        return nullptr;
    }
    floats_.resize(numbers.size());
    size_t floats = 0;
    for (const Number& number : numbers) {
        const auto* value = std::get_if<float>(&number);
        floats_[floats] = value != nullptr ? *value : 0;
        floats += value != nullptr ? 1 : 0;
    }
    floats_.resize(floats);
    prepared_.resize(floats);
    prepareNumbers(floats_, prepared_);
    return prepared_.data();
}

bool TextWriter::keepNumberKeys(std::span<const std::string_view> keys) {
    numberKeys_.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string_view key = keys[i];
        if (key.size() + 3 > NumberKey::room || !isPlain(key) || (i > 0 && key <= keys[i - 1])) {
            return false;
        }
        NumberKey& kept = numberKeys_.emplace_back();
        kept.text[0] = '"';
        std::ranges::copy(key, kept.text.begin() + 1);
        kept.text[key.size() + 1] = '"';
        kept.text[key.size() + 2] = ':';
        kept.length = key.size() + 3;
    }
    return !keys.empty();
}

void TextWriter::failNonFinite(std::initializer_list<PathStep> within) {
    std::vector<PathStep> path;
    for (const Level& level : levels_) {
        if (level.isObject) {
            path.emplace_back(level.key);
        } else {
            path.emplace_back(level.count - 1);
        }
    }
    path.insert(path.end(), within);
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
