#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/StorageTransport.h"
#include "OrviCore/Json/Json.h"
#include "tests/OrviCore/Codecs/ImageTesting.h"
#include "tests/Support/RawClient.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <zlib.h>

namespace orvi::devserver {
namespace {

using testing::RawClient;
using testing::TestDevServer;

// The request line and Host of an address on `port`.
std::string head(const std::string& method, const std::string& address, quint16 port) {
    const QUrl url(QString::fromStdString(address));
    return method + " " + url.path(QUrl::FullyEncoded).toStdString() +
           (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : "") +
           " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

struct Picture {
    QByteArray bytes;
    std::string sha256() const {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
};

// A 10 × 20 PNG of `size` bytes whose last one is `fill`.
Picture picture(char fill = 'p', qsizetype size = 1000) {
    auto bytes = TestDevServer::png(10, 20, size);
    bytes.back() = fill;
    return {bytes};
}

// What an upload sends, of which type, and the status it gets.
struct UploadCase {
    const char* what;
    QByteArray bytes;
    std::string type;
    int status;
};

QString staged(const TestDevServer& server, const QByteArray& bytes) {
    static int count = 0;
    const QString file =
        QString::fromStdString((server.dataFolder() / ("staged-" + std::to_string(++count))).string());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
}

struct MediaStorage : ::testing::Test {
    explicit MediaStorage(const ConnectionLimits& limits = {})
        : server(std::nullopt, [limits](ServerSettings& settings) { settings.connections = limits; }) {}
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    std::unique_ptr<StorageTransport> storage = server.storage();

    // An upload of a 10 × 20 picture of `type`.
    api::CreateUploadResponseDTO askToUpload(const Picture& announced,
                                             const std::string& type = "image/png") {
        const auto answer = server.sendAs(
            alice, "POST", "api/v1/media/uploads",
            R"({"mimeType":")" + type + R"(","size":)" + std::to_string(announced.bytes.size()) +
                R"(,"width":10,"height":20,"sha256":")" + announced.sha256() + R"("})");
        EXPECT_EQ(answer.status, 201) << answer.body;
        return api::decode<api::CreateUploadResponseDTO>(answer.body)
            .value_or(api::CreateUploadResponseDTO{});
    }
    std::expected<void, APIError> put(const api::CreateUploadResponseDTO& upload, const QByteArray& bytes,
                                      std::string type = "image/png") {
        return QCoro::waitFor(storage->upload(staged(server, bytes),
                                              QUrl(QString::fromStdString(upload.uploadUrl)), std::move(type),
                                              upload.uploadHeaders));
    }
    TestDevServer::Answer registerMedia(const api::CreateUploadResponseDTO& upload) {
        return server.sendAs(alice, "POST", "api/v1/media",
                             R"({"uploadToken":")" + upload.uploadToken + R"("})");
    }
    // The picture asked for, sent and registered.
    api::MediaObjectDTO uploaded(const Picture& sent) {
        const auto upload = askToUpload(sent);
        EXPECT_TRUE(put(upload, sent.bytes));
        return registerMedia(upload).as<api::MediaObjectDTO>(201);
    }
    api::MediaDownloadDTO downloadOf(const api::MediaObjectDTO& media) {
        return server.sendAs(alice, "GET", "api/v1/media/" + media.mediaId + "/download")
            .as<api::MediaDownloadDTO>();
    }
};

TEST_F(MediaStorage, APictureGoesUpByItsSignedAddressAndComesBackWhole) {
    const auto sent = picture();
    const auto upload = askToUpload(sent);
    EXPECT_TRUE(upload.uploadUrl.starts_with(server.server().storageBase())) << upload.uploadUrl;
    ASSERT_TRUE(put(upload, sent.bytes));
    const auto registered = registerMedia(upload);
    ASSERT_EQ(registered.status, 201) << registered.body;
    const auto media = api::decode<api::MediaObjectDTO>(registered.body);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->sha256, sent.sha256());
    EXPECT_EQ(media->mediaType, "IMAGE");
    EXPECT_EQ(registerMedia(upload).code(), "INVALID_UPLOAD_TOKEN");

    const auto download = api::decode<api::MediaDownloadDTO>(
        server.sendAs(alice, "GET", "api/v1/media/" + media->mediaId + "/download").body);
    ASSERT_TRUE(download);
    const auto file =
        QCoro::waitFor(storage->download(QUrl(QString::fromStdString(download->url)), download->sha256));
    ASSERT_TRUE(file);
    QFile got(*file);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), sent.bytes);
    // Nobody who shares no conversation with its owner learns of it.
    const auto stranger = server.enroll("stranger");
    EXPECT_EQ(server.sendAs(stranger, "GET", "api/v1/media/" + media->mediaId + "/download").status, 404);
}

TEST_F(MediaStorage, RefusesEveryUploadThatIsNotExactlyTheAnnouncedObject) {
    const auto sent = picture();
    for (const auto& [what, bytes, type, status] : std::vector<UploadCase>{
             {"shorter", sent.bytes.left(999), "image/png", 400},
             {"longer", sent.bytes + "x", "image/png", 413},
             {"other bytes of the same length", picture('q').bytes, "image/png", 400},
             {"another type", sent.bytes, "image/jpeg", 400},
         }) {
        const auto upload = askToUpload(sent);
        EXPECT_EQ(put(upload, bytes, type), std::unexpected(APIError::service(status))) << what;
        // No half object is ever kept: the media does not register.
        EXPECT_EQ(registerMedia(upload).code(), "UPLOAD_INCOMPLETE") << what;
    }
    const auto upload = askToUpload(sent);
    auto tampered = upload;
    tampered.uploadUrl.back() = tampered.uploadUrl.back() == '0' ? '1' : '0';
    EXPECT_EQ(put(tampered, sent.bytes), std::unexpected(APIError::service(403))) << "a signature not ours";
    auto otherObject = upload;
    otherObject.uploadUrl.replace(otherObject.uploadUrl.find(upload.mediaId), upload.mediaId.size(),
                                  "6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4");
    EXPECT_EQ(put(otherObject, sent.bytes), std::unexpected(APIError::service(403))) << "another object";
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(put(upload, sent.bytes), std::unexpected(APIError::service(403))) << "an expired address";
}

// A PNG whose header claims another size than its pixels have.
QByteArray claimingSize(QByteArray png, uint32_t width, uint32_t height) {
    constexpr qsizetype header = 12; // the signature, then the header chunk's length
    for (const auto& [at, value] : {std::pair(header + 4, width), std::pair(header + 8, height)}) {
        for (int byte = 0; byte < 4; ++byte) {
            png[at + byte] = static_cast<char>(value >> (24 - 8 * byte));
        }
    }
    const uint32_t crc =
        static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(png.constData() + header), 4 + 13));
    for (int byte = 0; byte < 4; ++byte) {
        png[header + 4 + 13 + byte] = static_cast<char>(crc >> (24 - 8 * byte));
    }
    return png;
}

// What others are served under a picture's type is that picture, and they are told not to guess.
TEST_F(MediaStorage, RegistersOnlyPicturesThatAreWhatTheirUploadDeclared) {
    const auto jpeg = [](int width, int height, int orientation) {
        const auto bytes = testing::jpegBytes(
            width, height, [](int, int) { return 0xFF808080u; }, orientation);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    for (const auto& [what, bytes, type, status] : std::vector<UploadCase>{
             {"a picture of another size", TestDevServer::png(20, 10), "image/png", 400},
             {"a header that claims 100000 × 100000",
              claimingSize(TestDevServer::png(10, 20), 100000, 100000), "image/png", 400},
             {"HTML", "<!doctype html><script>alert(1)</script>", "image/png", 400},
             {"a PNG declared a JPEG", TestDevServer::png(10, 20), "image/jpeg", 400},
             {"a photo stored sideways, declared as it shows", jpeg(20, 10, 6), "image/jpeg", 201},
             {"a photo stored upright, declared turned", jpeg(20, 10, 1), "image/jpeg", 400},
         }) {
        const auto upload = askToUpload({bytes}, type);
        ASSERT_TRUE(put(upload, bytes, type)) << what;
        const auto registered = registerMedia(upload);
        EXPECT_EQ(registered.status, status) << what << ": " << registered.body;
        if (status == 400) {
            EXPECT_EQ(registered.code(), "MEDIA_MISMATCH") << what;
        }
    }
    const auto download = downloadOf(uploaded(picture()));
    const auto port = server.server().storagePort();
    RawClient client(port, true);
    client.write(head("GET", download.url, port) + "\r\n");
    ASSERT_TRUE(client.waitForAnswers(1, "HTTP/1.1 200"));
    EXPECT_NE(client.received.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos);
}

TEST_F(MediaStorage, RefusesUploadsThatAreNoPicture) {
    for (const std::string& body :
         {R"({"mimeType":"image/gif","size":10,"width":1,"height":1,"sha256":")" + picture().sha256() +
              R"("})",
          R"({"mimeType":"image/png","size":9000000,"width":1,"height":1,"sha256":")" + picture().sha256() +
              R"("})",
          std::string(R"({"mimeType":"image/png","size":10,"width":1,"height":1,"sha256":"AB"})")}) {
        EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/media/uploads", body).code(), "VALIDATION_ERROR")
            << body;
    }
}

TEST_F(MediaStorage, ADeletedAccountsPicturesGoAndTheirAddressesAreRefused) {
    const auto sent = picture();
    const auto kept = askToUpload(sent);
    ASSERT_TRUE(put(kept, sent.bytes));
    ASSERT_EQ(registerMedia(kept).status, 201);
    const auto download =
        server.sendAs(alice, "GET", "api/v1/media/" + kept.mediaId + "/download").as<api::MediaDownloadDTO>();
    const auto pending = askToUpload(sent);
    const auto objects = server.dataFolder() / "objects" / "media";
    ASSERT_TRUE(std::filesystem::exists(objects / kept.mediaId));

    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/me").status, 204);
    EXPECT_FALSE(std::filesystem::exists(objects / kept.mediaId));
    EXPECT_EQ(QCoro::waitFor(storage->download(QUrl(QString::fromStdString(download.url)), download.sha256)),
              std::unexpected(APIError::service(404)));
    EXPECT_EQ(put(pending, sent.bytes), std::unexpected(APIError::service(403)));
    EXPECT_EQ(put(kept, sent.bytes), std::unexpected(APIError::service(403)));
    EXPECT_FALSE(std::filesystem::exists(objects / pending.mediaId));
    EXPECT_FALSE(std::filesystem::exists(objects / kept.mediaId));
}

// A body is read only for a request its head does not already refuse, so a stranger cannot make
// the server hold it.
TEST_F(MediaStorage, ARequestItsHeadRefusesIsAnsweredAtOnceAndItsBodyNeverHeld) {
    const auto sent = picture();
    const auto upload = askToUpload(sent);
    const auto download = downloadOf(uploaded(picture('d')));
    const auto storagePort = server.server().storagePort();
    const auto apiPort = server.server().port();
    // Bodies within what each port takes at all.
    const auto body = [](int mebibytes) {
        return "Content-Length: " + std::to_string(mebibytes * 1024 * 1024) + "\r\n\r\n";
    };
    struct Case {
        const char* what;
        quint16 port;
        std::string head;
        const char* status;
    };
    for (const auto& [what, port, requestHead, status] : std::vector<Case>{
             {"an unsigned upload", storagePort,
              head("PUT", server.server().storageBase() + "objects/media/" + upload.mediaId, storagePort) +
                  body(8),
              "HTTP/1.1 403"},
             {"an upload longer than announced", storagePort,
              head("PUT", upload.uploadUrl, storagePort) + "Content-Type: image/png\r\n" + body(8),
              "HTTP/1.1 413"},
             {"an upload longer than any the port signs", storagePort,
              head("PUT", upload.uploadUrl, storagePort) + "Content-Type: image/png\r\n" + body(9),
              "HTTP/1.1 413"},
             {"a signed download with a body", storagePort, head("GET", download.url, storagePort) + body(8),
              "HTTP/1.1 413"},
             {"an API request without identity", apiPort,
              head("PATCH", server.server().apiBase() + "api/v1/me", apiPort) + body(4), "HTTP/1.1 401"},
             {"a body on an open route that takes none", apiPort,
              head("GET", server.server().apiBase() + "api/v1/drawing/ideas", apiPort) + body(4),
              "HTTP/1.1 413"},
             {"a body on a protected route that takes none", apiPort,
              head("GET", server.server().apiBase() + "api/v1/me", apiPort) + body(4), "HTTP/1.1 413"},
         }) {
        RawClient client(port, port == storagePort);
        client.write(requestHead);
        EXPECT_TRUE(client.waitForAnswers(1)) << what;
        EXPECT_TRUE(client.received.starts_with(status)) << what << ": " << client.received;
        // What the client sends after it is dropped, and the connection ends.
        client.write(std::string(256 * 1024, 'x'));
        EXPECT_TRUE(client.waitUntilEnded()) << what;
        const auto counts =
            port == storagePort ? server.server().storageConnections() : server.server().apiConnections();
        EXPECT_LT(counts.readBytes, 64u * 1024) << what;
    }
    // A sound upload still goes through.
    EXPECT_TRUE(put(upload, sent.bytes));
}

// A small bound on the unsent answers, for answers that soon pass it.
struct StorageLimits : MediaStorage {
    static constexpr qint64 bound = 64 * 1024;
    StorageLimits() : MediaStorage({.largestUnsent = bound}) {}
};

TEST_F(StorageLimits, AClientThatReadsNoAnswersIsReadNoFurther) {
    const auto sent = picture('p', bound);
    const auto download = downloadOf(uploaded(sent));
    const auto port = server.server().storagePort();
    RawClient client(port, true, 4096);
    client.pause();
    constexpr size_t pipelined = 32;
    std::string requests;
    for (size_t index = 0; index < pipelined; ++index) {
        requests += head("GET", download.url, port) + "\r\n";
    }
    client.write(requests);
    size_t mostUnsent = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto counts = server.server().storageConnections();
            mostUnsent = std::max(mostUnsent, counts.unsentBytes);
            // Waiting on the client, or answers piling up in memory.
            return counts.sending == 1 || mostUnsent > 4 * bound;
        },
        RawClient::patience));
    const auto counts = server.server().storageConnections();
    EXPECT_EQ(counts.sending, 1u);
    EXPECT_GT(counts.readBytes, 0u) << "the requests wait unread";
    // One answer beyond the bound, and the TLS records' framing.
    EXPECT_LE(mostUnsent, bound + sent.bytes.size() * 9 / 8);
    // Once the client reads, every answer comes.
    client.resume();
    EXPECT_TRUE(client.waitForAnswers(pipelined, "HTTP/1.1 200")) << client.answers("HTTP/1.1 200");
}

// Room for two and a half pictures in all the server holds, both ports together.
struct HeldBytesLimit : MediaStorage {
    static constexpr qsizetype size = 256 * 1024;
    static constexpr size_t budget = size * 5 / 2;
    HeldBytesLimit() : MediaStorage({.largestHeldBytes = budget}) {}
};

TEST_F(HeldBytesLimit, BodiesAndAnswersTogetherStayWithinTheServersBudget) {
    const auto download = downloadOf(uploaded(picture('d', size)));
    const auto port = server.server().storagePort();
    const auto uploadHead = [&](char fill) {
        return head("PUT", askToUpload(picture(fill, size)).uploadUrl, port) +
               "Content-Type: image/png\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
    };
    // Two uploads whose bodies do not come hold what their heads announce.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (const char fill : {'a', 'b'}) {
        slow.push_back(std::make_unique<RawClient>(port, true));
        slow.back()->write(uploadHead(fill));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return server.server().heldBytes() == 2 * size; }, RawClient::patience));
    struct Case {
        const char* what;
        std::string request;
    };
    for (const auto& [what, request] : std::vector<Case>{
             {"a download", head("GET", download.url, port) + "\r\n"},
             {"another upload", uploadHead('c')},
         }) {
        RawClient client(port, true);
        client.write(request);
        ASSERT_TRUE(client.waitForAnswers(1)) << what;
        EXPECT_TRUE(client.received.starts_with("HTTP/1.1 503"))
            << what << ": " << client.received.substr(0, 80);
        EXPECT_NE(client.received.find("SERVER_BUSY"), std::string::npos) << what;
    }
    // What the gone clients held is the server's again.
    slow.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.server().heldBytes() == 0; }, RawClient::patience));
    EXPECT_TRUE(
        QCoro::waitFor(storage->download(QUrl(QString::fromStdString(download.url)), download.sha256)));
}

} // namespace
} // namespace orvi::devserver
