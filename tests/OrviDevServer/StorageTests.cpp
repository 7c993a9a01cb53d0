#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/StorageTransport.h"
#include "OrviCore/Json/Json.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

struct Picture {
    QByteArray bytes;
    std::string sha256() const {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
};

Picture picture(char fill = 'p', qsizetype size = 1000) {
    return {QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(size - 8, fill)};
}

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
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    std::unique_ptr<StorageTransport> storage = server.storage();

    api::CreateUploadResponseDTO askToUpload(const Picture& announced) {
        const auto answer =
            server.sendAs(alice, "POST", "api/v1/media/uploads",
                          R"({"mimeType":"image/png","size":)" + std::to_string(announced.bytes.size()) +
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
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string type;
        int status;
    };
    for (const auto& [what, bytes, type, status] : std::vector<Case>{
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

} // namespace
} // namespace orvi::devserver
