#pragma once

#include <QCoroTask>
#include <QString>

#include <filesystem>
#include <memory>

namespace orvi {

// How far the person lets the app into their photo library.
enum class PhotoAuthorization { notDetermined, restricted, denied, authorized, limited };

// The photo library, to which the app only adds. Main thread.
class PhotoLibrary {
  public:
    virtual ~PhotoLibrary() = default;
    // Asks for add-only access, and answers the status after asking.
    virtual QCoro::Task<PhotoAuthorization> requestAddOnlyAuthorization() = 0;
    // Adds a copy of the file; false when it could not, leaving nothing behind.
    virtual QCoro::Task<bool> addFile(std::filesystem::path file) = 0;

    // The desktop's Pictures folder, which asks no permission.
    static std::shared_ptr<PhotoLibrary> picturesFolder();
};

// A library that is a folder: authorised, and every file added under a new dated name, written
// beside its place and linked in, so that it never replaces a file already there.
class FolderPhotoLibrary : public PhotoLibrary {
  public:
    explicit FolderPhotoLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    QCoro::Task<PhotoAuthorization> requestAddOnlyAuthorization() override;
    QCoro::Task<bool> addFile(std::filesystem::path file) override;

    // The first free name for a file added at `when` ("Orvi 2026-12-16 at 09.30.05.gif", then
    // with " 2", " 3" … before the extension).
    static std::filesystem::path freeName(const std::filesystem::path& folder, const QString& when,
                                          const std::filesystem::path& extension, int attempt);

  private:
    std::filesystem::path folder_;
};

} // namespace orvi
