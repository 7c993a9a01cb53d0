#pragma once

#include "Orvi/Live/LiveInviteJoinModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orvi {

// The short wait while this device answers a live invitation: a spinner until the model is ready,
// which opens the invited note, or why the invitation cannot be joined with a way back. It starts
// the join when first shown; a ready note that is not a canonical identifier leaves it waiting.
class LiveInviteJoinScreen : public QWidget {
    Q_OBJECT
  public:
    LiveInviteJoinScreen(std::unique_ptr<LiveInviteJoinModel> model, std::function<void(std::string)> open,
                         std::function<void()> back, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    std::unique_ptr<LiveInviteJoinModel> model_;
    std::function<void(std::string)> open_;
    std::function<void()> back_;
    LiveInviteJoinModel::State shown_;
    QPointer<QWidget> content_;
    TaskScope tasks_;
};

} // namespace orvi
