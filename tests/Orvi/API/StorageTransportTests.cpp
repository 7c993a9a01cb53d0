#include "Orvi/API/StorageTransport.h"
#include "tests/Orvi/API/APITesting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace orvi {

namespace {

using namespace orvi::testing;

std::string digestInMemory(const QByteArray& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), length).toHex().toStdString();
}

QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype index = 0; index < size; ++index) {
        bytes[index] = static_cast<char>((index * 7 + 3) % 251);
    }
    return bytes;
}

struct Storage : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(QSslSocket::supportsSsl()); }

    QString stage(const QByteArray& bytes) {
        const QString path = scratch.filePath("staged-" + QString::number(++staged));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QStringList transfers() const { return QDir(transport.temporaryDirectory()).entryList(QDir::Files); }

    QTemporaryDir scratch;
    int staged = 0;
    ScriptedServer store{TestCertificates::shared().loopback};
    StorageTransport transport{scratch.path(), {.authorities = {TestCertificates::shared().authority}}};
};

} // namespace

TEST_F(Storage, TheDigestIsOpenSSLsSHA256InLowerCaseHex) {
    for (const qsizetype size : {0, 65536, 65537}) {
        const QByteArray bytes = pattern(size);
        EXPECT_EQ(StorageTransport::sha256(stage(bytes)), digestInMemory(bytes)) << size;
    }
    EXPECT_EQ(StorageTransport::sha256(scratch.filePath("missing")), std::unexpected(QFileDevice::OpenError));
}

TEST_F(Storage, AnUploadSendsItsTypeThenTheHandedHeadersAndTheFileWithItsLength) {
    store.enqueue({ScriptedServer::answer(200), ScriptedServer::answer(200)});
    const QString file = stage("picture");
    EXPECT_TRUE(run(transport.upload(file, store.url("/bucket/o?X-Sig=a%2Fb"), "image/png",
                                     {{"x-amz-meta-kind", "sticker"}})));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(wire(store.requests()[0]),
              "PUT /bucket/o?X-Sig=a%2Fb HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(store.port()) +
                  "\r\nContent-Type: image/png\r\nx-amz-meta-kind: sticker\r\n"
                  "Accept-Encoding: identity\r\nContent-Length: 7\r\n"
                  "Connection: Keep-Alive\r\nAccept-Language: *\r\n"
                  "User-Agent: Mozilla/5.0\r\n\r\npicture");

    EXPECT_TRUE(run(transport.upload(stage("delta"), store.url("/d"), "application/octet-stream",
                                     {{"content-type", "application/x-orvi-delta"}})));
    const QString second = QString::fromLatin1(store.requests()[1]);
    EXPECT_EQ(second.count(QRegularExpression("^content-type:", QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::MultilineOption)),
              1);
    EXPECT_TRUE(second.contains(
        QRegularExpression("^content-type: application/x-orvi-delta\r$",
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)));
}

TEST_F(Storage, AFailedOrRefusedUploadLeavesNoStagedFile) {
    store.enqueue(ScriptedServer::answer(500, "<Error/>"));
    QString file = stage("x");
    EXPECT_EQ(run(transport.upload(file, store.url("/o"), "image/png", {})),
              std::unexpected(APIError::service(500)));
    EXPECT_FALSE(QFile::exists(file));

    CancellationToken cancelled;
    cancelled.cancel();
    const std::vector<std::tuple<QUrl, api::HeaderFields, CancellationToken, APIError>> refusals = {
        {QUrl("http://127.0.0.1:1/o"), {}, {}, APIError::malformed()},
        {QUrl::fromLocalFile(scratch.filePath("secret")), {}, {}, APIError::malformed()},
        {QUrl("https:///o"), {}, {}, APIError::malformed()},
        {store.url("/o"), {{"x-a", "1\r\nx-b: 2"}}, {}, APIError::malformed()},
        {store.url("/o"), {{"x-a\n", "1"}}, {}, APIError::malformed()},
        {store.url("/o"), {}, cancelled, APIError::cancelled()},
    };
    for (const auto& [url, headers, token, error] : refusals) {
        file = stage("x");
        EXPECT_EQ(run(transport.upload(file, url, "image/png", headers, token)), std::unexpected(error))
            << url.toString().toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_EQ(store.requests().size(), 1);
}

TEST_F(Storage, ADownloadLandsInAFileOfItsOwnCheckedAgainstItsDigestInAnyCase) {
    const QByteArray bytes = pattern(65537);
    store.enqueue({ScriptedServer::answer(200, bytes), ScriptedServer::answer(200, bytes)});
    const auto file = run(transport.download(
        store.url("/o"), QString::fromStdString(digestInMemory(bytes)).toUpper().toStdString()));
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(*file).dir().dirName(), "OrviTransfers");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QFileInfo(*file).fileName())
                    .hasMatch());
    QFile landed(*file);
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), bytes);

    const auto other = run(transport.download(store.url("/o"), std::nullopt));
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *file);
}

TEST_F(Storage, AFailedDownloadLeavesNoFile) {
    store.enqueue(
        {ScriptedServer::answer(200, "tampered"),
         ScriptedServer::answer(403, "<Error/>"),
         {ScriptedServer::send(ScriptedServer::head(200, {}, 100) + "short"), ScriptedServer::close()}});
    EXPECT_EQ(run(transport.download(store.url("/o"), digestInMemory("original"))),
              std::unexpected(APIError::malformed()));
    EXPECT_EQ(run(transport.download(store.url("/o"), std::nullopt)),
              std::unexpected(APIError::service(403)));
    EXPECT_EQ(run(transport.download(store.url("/o"), std::nullopt)), std::unexpected(APIError::offline()));
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(run(transport.download(store.url("/o"), std::nullopt, cancelled)),
              std::unexpected(APIError::cancelled()));
    EXPECT_EQ(run(transport.download(QUrl("http://127.0.0.1:1/o"), std::nullopt)),
              std::unexpected(APIError::malformed()));
    EXPECT_EQ(store.requests().size(), 3);
    EXPECT_TRUE(transfers().isEmpty());
}

TEST_F(Storage, AStoreWithoutTrustOrForAnotherNameIsOffline) {
    const auto& certificates = TestCertificates::shared();
    for (const TestIdentity& identity :
         {certificates.untrusted, certificates.otherName, certificates.expired}) {
        ScriptedServer impostor(identity);
        impostor.enqueue(ScriptedServer::answer(200, "x"));
        EXPECT_EQ(run(transport.download(impostor.url("/o"), std::nullopt)),
                  std::unexpected(APIError::offline()));
        EXPECT_TRUE(impostor.requests().isEmpty());
    }
    EXPECT_TRUE(transfers().isEmpty());
}

} // namespace orvi
