#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// A person's round avatar of `size` points: their profile picture when the loader of an ancestor
// finds one, else their initials on the accent disc. The picture is looked up each time the avatar
// shows and whenever its person changes, and decoded off the main thread at device pixels; a load
// lands only while the avatar still shows the person it was started for. A file that does not
// decode brings the initials back. Hidden from accessibility; whatever shows it names the person.
// Main thread.
class ContactAvatar : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    ContactAvatar(QString name, int size, std::optional<std::string> userId = std::nullopt,
                  QWidget* parent = nullptr);
    ContactAvatar(QString name, int size, QWidget* parent)
        : ContactAvatar(std::move(name), size, std::nullopt, parent) {}

    const QString& name() const { return name_; }
    const std::optional<std::string>& userId() const { return userId_; }
    bool showsPicture() const { return !picture_.isNull(); }
    QSize sizeHint() const override { return {size_, size_}; }

    // Shows another person, as a reused row does.
    void setPerson(QString name, std::optional<std::string> userId);
    void endWork() override { tasks_.end(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void load();

    QString name_;
    int size_;
    std::optional<std::string> userId_;
    QImage picture_;
    // Tells the current load from those it replaced.
    uint64_t loads_ = 0;
    TaskScope tasks_;
};

} // namespace orvi
