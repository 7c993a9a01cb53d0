// The storage transport's digest of an 8 MiB file, read 65536 bytes at a time, beside OpenSSL's
// one-shot digest of the same bytes in memory: what reading the file in pieces adds.
#include "Orvi/API/StorageTransport.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include "bench/RatioReport.h"

namespace {

struct Fixture {
    QTemporaryDir folder;
    QString path = folder.filePath("object");
    QByteArray bytes = QByteArray(8 * 1024 * 1024, 'o');

    Fixture() {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

Fixture& fixture() {
    static Fixture value;
    return value;
}

void StorageTransportSHA256(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(orvi::StorageTransport::sha256(fixture().path));
    }
}
BENCHMARK(StorageTransportSHA256);

void OpenSSLDigestInMemory(benchmark::State& state) {
    const QByteArray& bytes = fixture().bytes;
    for (auto _ : state) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(),
                   nullptr);
        benchmark::DoNotOptimize(digest);
    }
}
BENCHMARK(OpenSSLDigestInMemory);

} // namespace

ORVI_RATIO_MAIN("StorageTransportSHA256", "OpenSSLDigestInMemory")
