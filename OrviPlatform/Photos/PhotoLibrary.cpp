#include "OrviPlatform/Photos/PhotoLibrary.h"

#include <QDateTime>
#include <QStandardPaths>

#include <system_error>
#include <unistd.h>

namespace orvi {

namespace fs = std::filesystem;

std::shared_ptr<PhotoLibrary> PhotoLibrary::picturesFolder() {
    return std::make_shared<FolderPhotoLibrary>(
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString());
}

QCoro::Task<PhotoAuthorization> FolderPhotoLibrary::requestAddOnlyAuthorization() {
    co_return PhotoAuthorization::authorized;
}

fs::path FolderPhotoLibrary::freeName(const fs::path& folder, const QString& when, const fs::path& extension,
                                      int attempt) {
    QString name = "Orvi " + when;
    if (attempt > 1) {
        name += " " + QString::number(attempt);
    }
    return folder / (name.toStdString() + extension.string());
}

QCoro::Task<bool> FolderPhotoLibrary::addFile(fs::path file) {
    std::error_code failed;
    fs::create_directories(folder_, failed);
    const fs::path staged = folder_ / ("." + file.filename().string() + ".partial");
    fs::remove(staged, failed);
    if (!fs::copy_file(file, staged, failed)) {
        fs::remove(staged, failed);
        co_return false;
    }
    const QString when = QDateTime::currentDateTime().toString("yyyy-MM-dd 'at' HH.mm.ss");
    bool added = false;
    // A hard link is made only under a name that is free, so nothing already there is replaced.
    for (int attempt = 1; attempt <= 100 && !added; ++attempt) {
        const fs::path target = freeName(folder_, when, file.extension(), attempt);
        added = ::link(staged.c_str(), target.c_str()) == 0;
        if (!added && errno != EEXIST) {
            break;
        }
    }
    fs::remove(staged, failed);
    co_return added;
}

} // namespace orvi
