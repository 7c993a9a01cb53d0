#include "OrviCore/Ideas/DrawingIdeas.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvi {

namespace {

bool isLanguageCode(std::string_view code) {
    if (code.size() < 2 || code.size() > 3) {
        return false;
    }
    for (const char c : code) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

size_t graphemeCount(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Code points are never fewer than grapheme clusters.
        return static_cast<size_t>(text.countChar32());
    }
    breaks->setText(text);
    size_t count = 0;
    for (breaks->first(); breaks->next() != icu::BreakIterator::DONE;) {
        ++count;
    }
    return count;
}

bool hasContent(const icu::UnicodeString& text) {
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1)) {
        if (!u_isUWhiteSpace(text.char32At(index))) {
            return true;
        }
    }
    return false;
}

bool isValidList(const std::vector<std::string>& ideas) {
    if (ideas.empty() || ideas.size() > DrawingIdeas::maxIdeasPerList) {
        return false;
    }
    for (const auto& idea : ideas) {
        const auto text = icu::UnicodeString::fromUTF8(idea);
        if (!hasContent(text) || graphemeCount(text) > DrawingIdeas::maxIdeaLength) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> readList(const json::Reader& reader) {
    std::vector<std::string> ideas;
    for (const auto& element : reader.elements()) {
        ideas.push_back(element.get<std::string>());
    }
    return ideas;
}

} // namespace

const DrawingIdeas& DrawingIdeas::none() {
    static const DrawingIdeas empty;
    return empty;
}

const std::vector<std::string>& DrawingIdeas::list(IdeaAudience audience) const {
    switch (audience) {
    case IdeaAudience::partner:
        return ideas.partner;
    case IdeaAudience::group:
        return ideas.group;
    case IdeaAudience::friend_:
        break;
    }
    return ideas.friend_;
}

std::expected<DrawingIdeas, DrawingIdeas::DecodeError> DrawingIdeas::decode(std::string_view bytes) {
    if (bytes.size() > maxFileBytes) {
        return std::unexpected(IdeasError::invalid);
    }
    const auto parsed = json::parse(bytes);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    const json::Reader reader(*parsed);
    DrawingIdeas read;
    read.schemaVersion = reader["schemaVersion"].get<int64_t>();
    read.language = reader["language"].get<std::string>();
    const auto lists = reader["ideas"];
    read.ideas.friend_ = readList(lists["friend"]);
    read.ideas.partner = readList(lists["partner"]);
    read.ideas.group = readList(lists["group"]);
    if (const auto& error = reader.error()) {
        return std::unexpected(*error);
    }
    if (read.schemaVersion != supportedSchemaVersion) {
        return std::unexpected(IdeasError::unsupported);
    }
    if (!isLanguageCode(read.language) || !isValidList(read.ideas.friend_) ||
        !isValidList(read.ideas.partner) || !isValidList(read.ideas.group)) {
        return std::unexpected(IdeasError::invalid);
    }
    return read;
}

json::Value DrawingIdeas::toJson() const {
    return {{"schemaVersion", schemaVersion},
            {"language", language},
            {"ideas", {{"friend", ideas.friend_}, {"partner", ideas.partner}, {"group", ideas.group}}}};
}

} // namespace orvi
