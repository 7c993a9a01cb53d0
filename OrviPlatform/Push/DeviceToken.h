#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

namespace orvi {

// This installation's push device token: 32 random bytes kept in a file only its user may read,
// made on first use. A file of another length is replaced.
class DeviceToken {
  public:
    static constexpr qsizetype size = 32;

    // The token in `file`, or why it could be neither read nor made.
    static std::expected<QByteArray, QString> loadOrMake(const QString& file);
};

} // namespace orvi
