#include "OrviPlatform/App/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orvi {

QString temporaryFolder() {
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("tmp");
    QDir().mkpath(folder);
    // Also a folder an older run or another program left open to others.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace orvi
