#pragma once

#include "Orvi/Settings/LicenceEntry.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;

namespace orvi {

class OrviText;

// The open-source components and assets the app ships with, in two sections, and one entry's whole
// licence text in their place. The list is read from the package when the screen is first shown;
// back leaves an open entry, then runs `close`. Main thread.
class LicencesScreen : public QWidget {
    Q_OBJECT
  public:
    LicencesScreen(const ResourceBundle& bundle, std::function<void()> close, QWidget* parent = nullptr);

    const std::vector<LicenceEntry>& entries() const { return entries_; }
    const std::optional<LicenceEntry>& openEntry() const { return open_; }
    void openLicence(const LicenceEntry& entry);
    void back();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void load();
    void fillList();
    QWidget* entryRow(const LicenceEntry& entry);

    const ResourceBundle& bundle_;
    std::function<void()> close_;
    std::vector<LicenceEntry> entries_;
    std::optional<LicenceEntry> open_;
    bool loaded_ = false;
    OrviText* title_ = nullptr;
    QStackedLayout* panes_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* assets_ = nullptr;
    QWidget* libraries_ = nullptr;
    OrviText* detailLine_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

} // namespace orvi
