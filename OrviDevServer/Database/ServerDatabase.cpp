#include "OrviDevServer/Database/ServerDatabase.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"

#include <array>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace orvi::devserver {

namespace {

// One step per schema version; a step is never changed once another follows it.
constexpr std::array<std::string_view, 11> schemaSteps = {
    R"sql(
CREATE TABLE users (
    user_id TEXT PRIMARY KEY,
    identity_subject TEXT NOT NULL UNIQUE,
    email TEXT,
    display_name TEXT NOT NULL,
    avatar_media_id TEXT,
    avatar_version INTEGER NOT NULL DEFAULT 0,
    staff_role TEXT,
    created_at INTEGER NOT NULL
);
CREATE TABLE devices (
    device_id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    identity_public_key TEXT NOT NULL,
    name TEXT,
    push_token TEXT,
    push_platform TEXT,
    max_revision_format_version INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    revoked_at INTEGER
);
CREATE INDEX devices_by_user ON devices (user_id);
CREATE TABLE muted_conversations (
    device_id TEXT NOT NULL REFERENCES devices ON DELETE CASCADE,
    conversation_id TEXT NOT NULL,
    PRIMARY KEY (device_id, conversation_id)
);
CREATE TABLE usage_days (
    device_id TEXT NOT NULL REFERENCES devices ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    day TEXT NOT NULL,
    platform TEXT NOT NULL,
    body TEXT NOT NULL,
    PRIMARY KEY (device_id, day)
);
)sql",
    R"sql(
CREATE TABLE relationships (
    relationship_id TEXT PRIMARY KEY,
    first_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    second_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    type TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    UNIQUE (first_user_id, second_user_id)
);
CREATE TABLE relationship_requests (
    request_id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    sender_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    recipient_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    status TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE invitations (
    invitation_id TEXT PRIMARY KEY,
    inviter_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    relationship_type TEXT NOT NULL,
    token_digest TEXT NOT NULL UNIQUE,
    url TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    revoked_at INTEGER,
    acceptance_count INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE conversations (
    conversation_id TEXT PRIMARY KEY,
    type TEXT NOT NULL,
    name TEXT,
    owner_user_id TEXT,
    membership_version INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE conversation_members (
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    role TEXT NOT NULL,
    joined_at INTEGER NOT NULL,
    hidden INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (conversation_id, user_id)
);
CREATE INDEX members_by_user ON conversation_members (user_id);
CREATE TABLE direct_conversations (
    first_user_id TEXT NOT NULL,
    second_user_id TEXT NOT NULL,
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    PRIMARY KEY (first_user_id, second_user_id)
);
)sql",
    R"sql(
CREATE TABLE media (
    media_id TEXT PRIMARY KEY,
    owner_user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    media_type TEXT NOT NULL,
    mime_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    width INTEGER NOT NULL,
    height INTEGER NOT NULL,
    sha256 TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    upload_token_digest TEXT UNIQUE,
    upload_expires_at INTEGER NOT NULL,
    registered INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE notes (
    note_id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    creator_user_id TEXT NOT NULL,
    background_media_id TEXT,
    background_color INTEGER,
    background_is_paper INTEGER,
    current_revision_id TEXT,
    current_sequence INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    live_started_by TEXT,
    live_started_at INTEGER,
    live_ended INTEGER NOT NULL DEFAULT 0,
    hold_expires_at INTEGER
);
CREATE INDEX notes_by_conversation ON notes (conversation_id, updated_at);
CREATE TABLE hidden_notes (
    note_id TEXT NOT NULL REFERENCES notes ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    PRIMARY KEY (note_id, user_id)
);
CREATE TABLE revision_uploads (
    revision_id TEXT PRIMARY KEY,
    note_id TEXT NOT NULL REFERENCES notes ON DELETE CASCADE,
    author_device_id TEXT NOT NULL,
    token_digest TEXT NOT NULL UNIQUE,
    parts TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE revisions (
    revision_id TEXT PRIMARY KEY,
    note_id TEXT NOT NULL REFERENCES notes ON DELETE CASCADE,
    sequence INTEGER NOT NULL,
    base_sequence INTEGER NOT NULL,
    author_user_id TEXT NOT NULL,
    author_device_id TEXT NOT NULL,
    live_session_id TEXT,
    room_id TEXT,
    content_hash TEXT NOT NULL,
    sticker_count INTEGER NOT NULL,
    format_version INTEGER NOT NULL,
    parts TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    UNIQUE (note_id, sequence)
);
)sql",
    R"sql(
CREATE TABLE comments (
    note_id TEXT NOT NULL REFERENCES notes ON DELETE CASCADE,
    comment_id TEXT NOT NULL,
    sequence INTEGER NOT NULL,
    author_user_id TEXT NOT NULL,
    author_device_id TEXT NOT NULL,
    body TEXT NOT NULL,
    client_created_at INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    room_id TEXT,
    PRIMARY KEY (note_id, comment_id),
    UNIQUE (note_id, sequence)
);
ALTER TABLE revisions ADD COLUMN accepted_comment_ids TEXT;
)sql",
    R"sql(
CREATE TABLE stickers (
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    sticker_id TEXT NOT NULL,
    media_id TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    deleted_at INTEGER,
    changed INTEGER NOT NULL,
    PRIMARY KEY (user_id, sticker_id)
);
)sql",
    R"sql(
ALTER TABLE conversations ADD COLUMN avatar_media_id TEXT;
CREATE TABLE group_removals (
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    removed_at INTEGER NOT NULL,
    rejoin_allowed INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (conversation_id, user_id)
);
CREATE TABLE group_invitations (
    invitation_id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    token_digest TEXT NOT NULL UNIQUE,
    url TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    revoked_at INTEGER,
    acceptance_count INTEGER NOT NULL DEFAULT 0
);
)sql",
    R"sql(
ALTER TABLE conversations ADD COLUMN streak_days INTEGER NOT NULL DEFAULT 0;
ALTER TABLE conversations ADD COLUMN streak_ends_at INTEGER;
ALTER TABLE conversations ADD COLUMN streak_last_sender TEXT;
CREATE TABLE streak_repairs (
    user_id TEXT NOT NULL REFERENCES users ON DELETE CASCADE,
    conversation_id TEXT NOT NULL,
    repaired_at INTEGER NOT NULL
);
)sql",
    R"sql(
CREATE TABLE live_sessions (
    session_id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    note_id TEXT,
    room_id TEXT NOT NULL,
    initiator_device_id TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE live_members (
    session_id TEXT NOT NULL REFERENCES live_sessions ON DELETE CASCADE,
    device_id TEXT NOT NULL REFERENCES devices ON DELETE CASCADE,
    user_id TEXT NOT NULL,
    joined_at INTEGER NOT NULL,
    PRIMARY KEY (session_id, device_id)
);
CREATE TABLE live_signals (
    message_id TEXT PRIMARY KEY,
    session_id TEXT NOT NULL REFERENCES live_sessions ON DELETE CASCADE,
    from_device_id TEXT NOT NULL,
    to_device_id TEXT NOT NULL,
    message_type TEXT NOT NULL,
    payload TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE INDEX signals_by_recipient ON live_signals (session_id, to_device_id, created_at);
)sql",
    R"sql(
CREATE TABLE live_invites (
    invite_id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL REFERENCES conversations ON DELETE CASCADE,
    note_id TEXT NOT NULL,
    room_id TEXT NOT NULL,
    session_id TEXT,
    negotiation_id TEXT NOT NULL,
    from_user_id TEXT NOT NULL,
    from_device_id TEXT NOT NULL,
    to_user_id TEXT NOT NULL,
    to_device_id TEXT NOT NULL,
    offer TEXT NOT NULL,
    answer TEXT,
    status TEXT NOT NULL,
    expires_at INTEGER NOT NULL,
    accepted_at INTEGER
);
CREATE TABLE live_invite_candidates (
    invite_id TEXT NOT NULL REFERENCES live_invites ON DELETE CASCADE,
    from_device_id TEXT NOT NULL,
    position INTEGER NOT NULL,
    candidate TEXT NOT NULL,
    PRIMARY KEY (invite_id, from_device_id, position)
);
)sql",
    R"sql(
ALTER TABLE conversations ADD COLUMN streak_started_at INTEGER;
)sql",
    R"sql(
ALTER TABLE live_signals ADD COLUMN payload_bytes INTEGER NOT NULL DEFAULT 0;
UPDATE live_signals SET payload_bytes = length(CAST(payload AS BLOB));
CREATE INDEX signals_by_sender ON live_signals (session_id, from_device_id, created_at, payload_bytes);
)sql",
};

} // namespace

std::expected<void, std::string> ServerDatabase::makeDataFolder(const std::filesystem::path& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (!failure) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, failure);
    }
    if (failure) {
        return std::unexpected("cannot make the data folder " + folder.string() + ": " + failure.message());
    }
    return {};
}

SQLiteResult<ServerDatabase> ServerDatabase::open(const std::filesystem::path& file) {
    // SQLite makes the WAL and shared-memory files with the database file's own mode, so the file is
    // made first, for its owner alone; files an earlier run left more open are closed up.
    if (const int made = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); made >= 0) {
        ::close(made);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::permissions(file.string() + suffix,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    auto connection = SQLiteConnection::open(file, SQLiteConnection::Access::readWriteCreate);
    if (!connection) {
        return std::unexpected(connection.error());
    }
    ServerDatabase database(std::move(*connection));
    if (auto set = database.connection_.execute("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
        !set) {
        return std::unexpected(set.error());
    }
    if (auto migrated = database.migrate(); !migrated) {
        return std::unexpected(migrated.error());
    }
    return database;
}

SQLiteResult<void> ServerDatabase::migrate() {
    auto version = connection_.integer("PRAGMA user_version");
    if (!version) {
        return std::unexpected(version.error());
    }
    // A file a newer server wrote is left alone rather than read by rules it does not follow.
    if (version->value_or(0) < 0 || static_cast<size_t>(version->value_or(0)) > schemaSteps.size()) {
        return std::unexpected(SQLiteError{.message = "the database was written by a newer server"});
    }
    for (auto step = static_cast<size_t>(version->value_or(0)); step < schemaSteps.size(); ++step) {
        auto transaction = SQLiteTransaction::begin(connection_, SQLiteTransaction::Kind::immediate);
        if (!transaction) {
            return std::unexpected(transaction.error());
        }
        if (auto done = connection_.execute(schemaSteps[step]); !done) {
            return done;
        }
        if (auto done = connection_.execute("PRAGMA user_version = " + std::to_string(step + 1)); !done) {
            return done;
        }
        if (auto done = transaction->commit(); !done) {
            return done;
        }
    }
    return {};
}

} // namespace orvi::devserver
