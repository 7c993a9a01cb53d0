#include "OrviDevServer/Storage/StorageCertificates.h"

#include <QFile>
#include <QSaveFile>

namespace orvi::devserver {

namespace {

constexpr long authorityDays = 3650;
constexpr long serverDays = 30;

bool writeFile(const std::filesystem::path& file, const QByteArray& bytes,
               QFileDevice::Permissions permissions) {
    QSaveFile saved(QString::fromStdString(file.string()));
    // The permissions are set before a byte is written, so the key is never readable by others.
    return saved.open(QIODevice::WriteOnly) && saved.setPermissions(permissions) &&
           saved.write(bytes) == bytes.size() && saved.commit();
}

std::optional<QByteArray> readFile(const std::filesystem::path& file) {
    QFile opened(QString::fromStdString(file.string()));
    if (!opened.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return opened.readAll();
}

} // namespace

std::expected<StorageCertificates, std::string>
StorageCertificates::loadOrMake(const std::filesystem::path& folder) {
    const auto certificateFile = folder / "ca.pem";
    const auto keyFile = folder / "ca-key.pem";
    std::optional<CertificateAuthority> authority;
    if (std::filesystem::exists(certificateFile) || std::filesystem::exists(keyFile)) {
        const auto certificate = readFile(certificateFile);
        const auto key = readFile(keyFile);
        if (certificate && key) {
            authority = CertificateAuthority::read(*certificate, *key);
        }
        if (!authority) {
            return std::unexpected("the development CA in " + folder.string() + " does not read");
        }
    } else {
        authority = CertificateAuthority::make("Orvi development CA", -1, authorityDays,
                                               "IP:127.0.0.1/255.255.255.255");
        if (!writeFile(keyFile, authority->keyPem(), QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            !writeFile(certificateFile, authority->certificate().toPem(),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther)) {
            return std::unexpected("cannot write the development CA into " + folder.string());
        }
    }
    return StorageCertificates{certificateFile, authority->issue("IP:127.0.0.1", -1, serverDays)};
}

} // namespace orvi::devserver
