#include "OrviPlatform/Push/DeviceToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace orvi {

std::expected<QByteArray, QString> DeviceToken::loadOrMake(const QString& file) {
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray token = stored.read(size + 1);
        if (token.size() == size) {
            return token;
        }
    }
    std::array<quint32, size / sizeof(quint32)> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray token(reinterpret_cast<const char*>(words.data()), size);
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return std::unexpected(QStringLiteral("the token's folder cannot be made"));
    }
    // Written beside the file, readable by its owner alone before the first byte, then moved over it.
    const QString staged = file + ".partial";
    QFile::remove(staged);
    QFile writing(staged);
    if (!writing.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !writing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        writing.write(token) != size || !writing.flush()) {
        writing.remove();
        return std::unexpected(writing.errorString());
    }
    writing.close();
    QFile::remove(file);
    if (!QFile::rename(staged, file)) {
        QFile::remove(staged);
        return std::unexpected(QStringLiteral("the token file cannot be written"));
    }
    return token;
}

} // namespace orvi
