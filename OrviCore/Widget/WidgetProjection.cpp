#include "OrviCore/Widget/WidgetProjection.h"

#include "OrviCore/Support/AtomicFile.h"
#include "OrviCore/Support/RawValueJson.h"

#include <fstream>
#include <sstream>

namespace orvi {

namespace {

using Conversation = WidgetProjection::Conversation;

json::Value conversationJson(const Conversation& conversation) {
    json::Value object;
    object["id"] = conversation.id;
    object["title"] = conversation.title;
    object["kind"] = rawValue(conversation.kind);
    if (conversation.shown) {
        object["shown"] = {{"noteId", conversation.shown->noteId}, {"byMe", conversation.shown->byMe}};
    }
    json::putOptional(object, "picture", conversation.picture);
    object["pictureVersion"] = conversation.pictureVersion;
    json::putOptional(object, "updatedAt", conversation.updatedAt);
    if (conversation.problem) {
        object["problem"] = rawValue(*conversation.problem);
    }
    if (conversation.streak) {
        object["streak"] = conversation.streak->toJson();
    }
    return object;
}

Conversation readConversation(const json::Reader& reader) {
    Conversation read;
    read.id = reader["id"].get<std::string>();
    read.title = reader["title"].get<std::string>();
    read.kind = readRawValue<Conversation::Kind>(reader["kind"]);
    if (const auto shown = reader["shown"]; shown.present()) {
        read.shown = ShownNote{shown["noteId"].get<std::string>(), shown["byMe"].get<bool>()};
    }
    read.picture = reader["picture"].optional<std::string>();
    if (read.picture && !isPlainFileName(*read.picture)) {
        reader["picture"].fail(json::Error::Kind::invalid, "not a plain file name");
    }
    read.pictureVersion = reader["pictureVersion"].get<int64_t>();
    read.updatedAt = reader["updatedAt"].optional<int64_t>();
    if (const auto problem = reader["problem"]; problem.present()) {
        read.problem = readRawValue<Conversation::Problem>(problem);
    }
    if (const auto streak = reader["streak"]; streak.present()) {
        read.streak = Streak::read(streak);
    }
    return read;
}

} // namespace

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

json::Result<json::Value> WidgetProjection::toJson() const {
    json::Value object;
    object["accountId"] = accountId;
    object["conversations"] = json::Value::array();
    for (const auto& conversation : conversations) {
        if (conversation.picture && !isPlainFileName(*conversation.picture)) {
            return std::unexpected(
                json::Error{json::Error::Kind::invalid, "conversations.picture", "not a plain file name"});
        }
        object["conversations"].push_back(conversationJson(conversation));
    }
    json::putOptional(object, "linkKey", linkKey);
    return object;
}

json::Result<WidgetProjection> WidgetProjection::fromJson(const json::Value& value) {
    const json::Reader reader(value);
    WidgetProjection read;
    read.accountId = reader["accountId"].get<std::string>();
    for (const auto& element : reader["conversations"].elements()) {
        read.conversations.push_back(readConversation(element));
    }
    read.linkKey = reader["linkKey"].optional<std::string>();
    return reader.finish(std::move(read));
}

std::expected<void, WidgetProjection::WriteError>
WidgetProjection::write(const std::filesystem::path& folder) const {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (!code) {
        // The file names the person's friends and holds the widget's link key: for them alone.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, code);
    }
    if (code) {
        return std::unexpected(WriteError{WriteError::Kind::fileSystem, "cannot create the folder", code});
    }
    const auto object = toJson();
    const auto encoded = object ? json::dump(*object) : std::unexpected(object.error());
    if (!encoded) {
        return std::unexpected(WriteError{WriteError::Kind::encoding, encoded.error().reason, {}});
    }
    if (auto written = AtomicFile::write(folder / fileName, *encoded); !written) {
        return std::unexpected(
            WriteError{WriteError::Kind::fileSystem, "cannot write the file", written.error()});
    }
    return {};
}

std::optional<WidgetProjection> WidgetProjection::read(const std::filesystem::path& folder,
                                                       const std::optional<std::string>& account) {
    std::ifstream file(folder / fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    const auto parsed = json::parse(bytes.str());
    if (!parsed) {
        return std::nullopt;
    }
    auto decoded = fromJson(*parsed);
    if (!decoded || (account && *account != decoded->accountId)) {
        return std::nullopt;
    }
    return std::move(*decoded);
}

void WidgetProjection::erase(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove(folder / fileName, ignored);
    std::filesystem::remove_all(folder / picturesFolder, ignored);
}

std::optional<WidgetProjection::Conversation> WidgetProjection::conversation(std::string_view id) const {
    for (const auto& candidate : conversations) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<WidgetProjection::Conversation> WidgetProjection::suggested() const {
    for (const auto& candidate : conversations) {
        if (candidate.kind == Conversation::Kind::partner) {
            return candidate;
        }
    }
    if (conversations.empty()) {
        return std::nullopt;
    }
    return conversations.front();
}

std::optional<std::string> decideWidgetNote(const std::optional<ShownNote>& shown,
                                            const std::optional<WidgetChange>& change) {
    if (!change) {
        return shown ? std::optional(shown->noteId) : std::nullopt;
    }
    if (!shown || !change->byMe || change->collaborative) {
        return change->noteId;
    }
    return change->isNewNote && shown->byMe ? change->noteId : shown->noteId;
}

} // namespace orvi
