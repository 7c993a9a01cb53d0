#pragma once

#include "Orvi/Domain/DomainError.h"
#include "Orvi/Settings/ProfileManaging.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

// The settings screen's own profile, its picture and the account's devices, with the name edit
// and the picture's staging, framing, upload and removal. All work goes through `work`; the busy
// flags keep one name save and one picture operation at a time. Whoever starts its operations holds
// them until they end. Main thread.
class SettingsModel : public ObservableObject {
    Q_OBJECT
  public:
    static constexpr int64_t nameLimit = 80;

    static std::unique_ptr<SettingsModel> make(std::shared_ptr<ProfileManaging> work);

    bool loading() const { return loading_; }
    const std::optional<Profile>& profile() const { return profile_; }
    const std::vector<DeviceSummary>& devices() const { return devices_; }
    const std::optional<std::filesystem::path>& avatar() const { return avatar_; }
    bool savingAvatar() const { return savingAvatar_; }
    const std::optional<AvatarFraming>& cropping() const { return cropping_; }
    bool savingName() const { return savingName_; }
    const std::optional<QString>& nameDraft() const { return nameDraft_; }
    void setNameDraft(std::optional<QString> draft) { assign(nameDraft_, std::move(draft)); }
    const std::optional<DomainError>& error() const { return error_; }

    bool canSaveName() const;
    bool hasAvatar() const { return profile_ && profile_->avatarMediaId; }

    // The draft without white space and line breaks at its ends.
    static QString trimmedName(const QString& draft);
    // User-perceived characters.
    static int64_t characters(const QString& text);

    // The cached profile at once, then the server's profile and devices; names this device when it
    // has no name yet, then fetches the picture.
    QCoro::Task<> load();
    void beginNameEdit();
    QCoro::Task<> saveName();
    QCoro::Task<> stagePhoto(QByteArray bytes);
    QCoro::Task<> saveAvatar(PhotoCrop crop);
    void cancelCrop();
    QCoro::Task<> removeAvatar();

  private:
    explicit SettingsModel(std::shared_ptr<ProfileManaging> work) : work_(std::move(work)) {}
    QCoro::Task<> refreshAvatar(bool download);
    QCoro::Task<> nameThisDevice();
    void setDevices(std::vector<DeviceSummary> devices);

    std::shared_ptr<ProfileManaging> work_;
    bool loading_ = true;
    std::optional<Profile> profile_;
    std::vector<DeviceSummary> devices_;
    std::optional<std::filesystem::path> avatar_;
    // The media id `avatar_` shows, so that a look-up for another picture that finds nothing drops it.
    std::optional<std::string> avatarMediaId_;
    bool savingAvatar_ = false;
    std::optional<AvatarFraming> cropping_;
    bool savingName_ = false;
    std::optional<QString> nameDraft_;
    std::optional<DomainError> error_;
};

// The settings screen's message key of a failure.
QString settingsErrorKey(const DomainError& error);

} // namespace orvi
