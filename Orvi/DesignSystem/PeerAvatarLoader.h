#pragma once

#include <QCoroTask>
#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace orvi {

// Where an avatar finds a person's picture: the local file of their current profile picture, or
// none. A view tree gets pictures only where an ancestor carries a loader. Main thread.
class PeerAvatarLoader {
  public:
    using File = std::function<QCoro::Task<std::optional<std::filesystem::path>>(std::string userId)>;

    explicit PeerAvatarLoader(File file) : file_(std::move(file)) {}

    QCoro::Task<std::optional<std::filesystem::path>> file(std::string userId) const {
        return file_(std::move(userId));
    }

    // Makes `loader` the loader of `widget` and of everything below it.
    static void install(QWidget* widget, std::shared_ptr<PeerAvatarLoader> loader);
    // The loader of the nearest ancestor of `widget`, itself included, that carries one.
    static std::shared_ptr<PeerAvatarLoader> of(const QWidget* widget);

  private:
    File file_;
};

} // namespace orvi
