#include "OrviDevServer/Seed/DemoSeed.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"
#include "OrviCore/Json/Json.h"
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/Routing/ServerClock.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace orvi::devserver {

namespace {

constexpr std::string_view groupName = "Orvi demo";

// The emulator's console interface, whose credentials are the word "owner".
std::optional<json::Value> console(const ServerSettings& settings, const std::string& method,
                                   const json::Value& body) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString("http://" + *settings.identityEmulator +
                                                        "/identitytoolkit.googleapis.com/v1/projects/" +
                                                        settings.projectId + "/" + method)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", "Bearer owner");
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(json::dump(body).value_or("{}")));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const auto bytes = reply->readAll().toStdString();
    const bool ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    auto document = json::parse(bytes);
    return ok && document && document->is_object() ? std::optional(*document) : std::nullopt;
}

// The emulator's account of `email`, made verified with the password when there is none; its
// identifier, and whether this run made it.
std::expected<std::pair<std::string, bool>, std::string> emulatorAccount(const ServerSettings& settings,
                                                                         const DemoSeed::Account& account) {
    const auto found = console(settings, "accounts:lookup", {{"email", {account.email}}});
    if (!found) {
        return std::unexpected("the identity emulator at " + *settings.identityEmulator + " did not answer");
    }
    if (found->contains("users") && (*found)["users"].is_array() && !(*found)["users"].empty()) {
        return std::pair((*found)["users"][0].value("localId", ""), false);
    }
    const auto made = console(settings, "accounts",
                              {{"email", account.email},
                               {"password", *account.password},
                               {"displayName", account.displayName},
                               {"emailVerified", true}});
    if (!made || made->value("localId", "").empty()) {
        return std::unexpected("the identity emulator did not make the account " + account.email);
    }
    return std::pair(made->value("localId", ""), true);
}

SQLiteResult<std::string> serverUser(SQLiteConnection& database, const std::string& subject,
                                     const DemoSeed::Account& account, int64_t now) {
    auto user = findUser(database, "identity_subject", subject);
    if (!user) {
        return std::unexpected(user.error());
    }
    if (*user) {
        return (*user)->userId;
    }
    const auto userId = newIdentifier();
    if (auto made =
            database.run("INSERT INTO users (user_id, identity_subject, email, display_name, created_at) "
                         "VALUES (?, ?, ?, ?, ?)",
                         userId, subject, account.email, account.displayName, now);
        !made) {
        return std::unexpected(made.error());
    }
    return userId;
}

SQLiteResult<void> demoGroup(SQLiteConnection& database, const std::string& owner, const std::string& member,
                             int64_t now) {
    auto existing =
        database.integer("SELECT count(*) FROM conversations WHERE type = 'GROUP' AND name = ? AND "
                         "owner_user_id = ?",
                         groupName, owner);
    if (!existing) {
        return std::unexpected(existing.error());
    }
    if (existing->value_or(0) > 0) {
        return {};
    }
    const auto groupId = newIdentifier();
    SQLiteResult<int64_t> made =
        database.run("INSERT INTO conversations (conversation_id, type, name, owner_user_id, "
                     "membership_version, created_at, updated_at) VALUES (?, 'GROUP', ?, ?, "
                     "2, ?, ?)",
                     groupId, groupName, owner, now, now);
    for (const auto& [userId, role] : {std::pair(owner, "OWNER"), std::pair(member, "MEMBER")}) {
        if (made) {
            made = database.run(
                "INSERT INTO conversation_members (conversation_id, user_id, role, joined_at) VALUES "
                "(?, ?, ?, ?)",
                groupId, userId, role, now);
        }
    }
    if (!made) {
        return std::unexpected(made.error());
    }
    return {};
}

} // namespace

std::expected<std::vector<DemoSeed::Account>, std::string>
DemoSeed::run(const ServerSettings& settings, const std::optional<std::string>& password) {
    if (!settings.identityEmulator) {
        return std::unexpected("seeding needs the identity emulator (--identity-emulator or "
                               "FIREBASE_AUTH_EMULATOR_HOST)");
    }
    // A password nobody chose is made now and printed; none is built in.
    const std::string chosen = password.value_or(newToken().substr(0, 16));
    std::vector<Account> accounts = {{"alice@demo.orvi.test", "Alice", chosen},
                                     {"bob@demo.orvi.test", "Bob", chosen}};
    std::vector<std::string> subjects;
    for (auto& account : accounts) {
        auto made = emulatorAccount(settings, account);
        if (!made) {
            return std::unexpected(made.error());
        }
        subjects.push_back(made->first);
        if (!made->second) {
            account.password.reset();
        }
    }
    if (auto folder = ServerDatabase::makeDataFolder(settings.dataFolder); !folder) {
        return std::unexpected(folder.error());
    }
    auto database = ServerDatabase::open(settings.dataFolder / "orvi-devserver.sqlite");
    if (!database) {
        return std::unexpected("cannot open the database: " + database.error().message);
    }
    auto& connection = database->connection();
    const int64_t now = ServerClock::realNow();
    auto transaction = SQLiteTransaction::begin(connection, SQLiteTransaction::Kind::immediate);
    auto first = transaction ? serverUser(connection, subjects[0], accounts[0], now)
                             : std::unexpected(transaction.error());
    auto second = first ? serverUser(connection, subjects[1], accounts[1], now) : first;
    auto relationship = second
                            ? findRelationship(connection, *first, *second)
                            : SQLiteResult<std::optional<RelationshipRow>>(std::unexpected(second.error()));
    bool stored = relationship.has_value();
    if (stored && !*relationship) {
        stored = setRelationship(connection, *first, *second, "FRIEND", now).has_value();
    }
    stored = stored && directConversation(connection, *first, *second, now).has_value() &&
             demoGroup(connection, *first, *second, now).has_value() && transaction->commit().has_value();
    if (!stored) {
        return std::unexpected("writing the demo accounts into the database failed");
    }
    return accounts;
}

} // namespace orvi::devserver
