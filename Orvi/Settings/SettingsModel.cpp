#include "Orvi/Settings/SettingsModel.h"

#include "OrviCore/Drawing/CommentLimits.h"

#include <algorithm>

namespace orvi {

namespace {

DomainError shownFailure(const NoteFailure& failure) {
    return domainError(failure).value_or(DomainError::unknown());
}

} // namespace

std::unique_ptr<SettingsModel> SettingsModel::make(std::shared_ptr<ProfileManaging> work) {
    return std::unique_ptr<SettingsModel>(new SettingsModel(std::move(work)));
}

QString SettingsModel::trimmedName(const QString& draft) {
    return draft.trimmed();
}

int64_t SettingsModel::characters(const QString& text) {
    return CommentLimits::graphemes(text.toStdString());
}

bool SettingsModel::canSaveName() const {
    if (!nameDraft_ || savingName_) {
        return false;
    }
    const QString name = trimmedName(*nameDraft_);
    if (name.isEmpty() || characters(name) > nameLimit) {
        return false;
    }
    if (!profile_) {
        return true;
    }
    return name.normalized(QString::NormalizationForm_C) !=
           QString::fromStdString(profile_->displayName).normalized(QString::NormalizationForm_C);
}

void SettingsModel::setDevices(std::vector<DeviceSummary> devices) {
    std::ranges::stable_sort(devices, [](const DeviceSummary& a, const DeviceSummary& b) {
        if (a.current != b.current) {
            return a.current;
        }
        return a.createdAt < b.createdAt;
    });
    assign(devices_, std::move(devices));
}

QCoro::Task<> SettingsModel::load() {
    assign(loading_, true);
    assign(error_, std::nullopt);
    std::optional<Profile> cached = co_await work_->cachedProfile();
    if (cached) {
        assign(profile_, std::move(*cached));
        co_await refreshAvatar(false);
    }
    std::optional<DomainError> failure;
    auto fetched = co_await work_->fetchProfile();
    if (fetched) {
        assign(profile_, std::move(*fetched));
    } else {
        failure = shownFailure(fetched.error());
    }
    auto devices = co_await work_->fetchDevices();
    if (devices) {
        setDevices(std::move(*devices));
    } else if (!failure) {
        failure = shownFailure(devices.error());
    }
    assign(loading_, false);
    assign(error_, failure);
    co_await nameThisDevice();
    co_await refreshAvatar(true);
}

QCoro::Task<> SettingsModel::nameThisDevice() {
    const auto current = std::ranges::find_if(devices_, &DeviceSummary::current);
    if (current == devices_.end() || (current->name && !current->name->empty())) {
        co_return;
    }
    auto named = co_await work_->nameDevice(work_->deviceModel());
    if (!named) {
        co_return;
    }
    auto devices = co_await work_->fetchDevices();
    if (devices) {
        setDevices(std::move(*devices));
    }
}

QCoro::Task<> SettingsModel::refreshAvatar(bool download) {
    if (!profile_ || !profile_->avatarMediaId) {
        assign(avatar_, std::nullopt);
        avatarMediaId_.reset();
        co_return;
    }
    const std::string mediaId = *profile_->avatarMediaId;
    std::optional<std::filesystem::path> file = co_await work_->avatarFile(mediaId, download);
    if (file) {
        assign(avatar_, std::move(*file));
        avatarMediaId_ = mediaId;
    } else if (avatarMediaId_ != mediaId) {
        // The old file shows another picture than the profile's.
        assign(avatar_, std::nullopt);
        avatarMediaId_.reset();
    }
}

void SettingsModel::beginNameEdit() {
    assign(nameDraft_, profile_ ? QString::fromStdString(profile_->displayName) : QString());
    assign(error_, std::nullopt);
}

QCoro::Task<> SettingsModel::saveName() {
    if (!canSaveName()) {
        co_return;
    }
    const QString name = trimmedName(*nameDraft_);
    assign(savingName_, true);
    assign(error_, std::nullopt);
    auto renamed = co_await work_->rename(name.toStdString());
    if (renamed) {
        assign(profile_, std::move(*renamed));
        assign(nameDraft_, std::nullopt);
    } else {
        assign(error_, shownFailure(renamed.error()));
    }
    assign(savingName_, false);
}

QCoro::Task<> SettingsModel::stagePhoto(QByteArray bytes) {
    if (savingAvatar_) {
        co_return;
    }
    assign(savingAvatar_, true);
    assign(error_, std::nullopt);
    auto staged = co_await work_->stagePhoto(std::move(bytes));
    if (staged) {
        cropping_ = std::move(*staged);
        notifyChanged();
    } else {
        assign(error_, shownFailure(staged.error()));
    }
    assign(savingAvatar_, false);
}

QCoro::Task<> SettingsModel::saveAvatar(PhotoCrop crop) {
    if (!cropping_ || savingAvatar_) {
        co_return;
    }
    assign(savingAvatar_, true);
    assign(error_, std::nullopt);
    AvatarFraming framing = *cropping_;
    auto saved = co_await work_->uploadAvatar(std::move(framing), std::move(crop));
    if (saved) {
        assign(profile_, std::move(*saved));
        cropping_.reset();
        notifyChanged();
        co_await refreshAvatar(true);
    } else {
        assign(error_, shownFailure(saved.error()));
    }
    assign(savingAvatar_, false);
}

void SettingsModel::cancelCrop() {
    if (!cropping_ || savingAvatar_) {
        return;
    }
    const CanvasPhoto photo = cropping_->photo;
    cropping_.reset();
    notifyChanged();
    work_->discardPhoto(photo);
}

QCoro::Task<> SettingsModel::removeAvatar() {
    if (savingAvatar_) {
        co_return;
    }
    assign(savingAvatar_, true);
    assign(error_, std::nullopt);
    auto removed = co_await work_->removeAvatar();
    if (removed) {
        assign(profile_, std::move(*removed));
        assign(avatar_, std::nullopt);
        avatarMediaId_.reset();
    } else {
        assign(error_, shownFailure(removed.error()));
    }
    assign(savingAvatar_, false);
}

QString settingsErrorKey(const DomainError& error) {
    if (std::holds_alternative<DomainError::Offline>(error.value)) {
        return "settings_error_offline";
    }
    if (std::holds_alternative<DomainError::Storage>(error.value)) {
        return "settings_error_storage";
    }
    return "settings_error_unknown";
}

} // namespace orvi
