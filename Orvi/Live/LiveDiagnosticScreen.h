#pragma once

#include "Orvi/Live/LiveDiagnosticModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvi {

// The developer screen of the live links: pick a conversation, set the switches, Offer, Answer or
// Stop, type the session to answer, read the links' state row by row with their log, and send a test
// frame once a peer proved itself. Fixed English texts. It loads the conversations and follows the
// diagnostics while shown.
class LiveDiagnosticScreen : public QWidget {
    Q_OBJECT
  public:
    LiveDiagnosticScreen(std::unique_ptr<LiveDiagnosticModel> model, std::function<void()> back,
                         QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    std::unique_ptr<LiveDiagnosticModel> model_;
    QLabel* empty_;
    QComboBox* picker_;
    QCheckBox* relayOnly_;
    QCheckBox* avoidRelay_;
    QCheckBox* forge_;
    QLineEdit* session_;
    std::vector<QLabel*> values_;
    QLabel* failure_;
    QPushButton* send_;
    QVBoxLayout* log_;
    std::vector<Conversation> listed_;
    std::vector<std::string> logged_;
    TaskScope tasks_;
};

} // namespace orvi
