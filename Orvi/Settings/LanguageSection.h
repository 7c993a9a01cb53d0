#pragma once

#include <QAbstractButton>

namespace orvi {

class OrviMenu;
class AppLanguages;

// The in-app language row: the current choice at its end, and a menu of the choices with the
// current one checked. Choosing rebuilds every screen, this one included, so the choice is queued
// rather than made inside the menu's action. Main thread.
class LanguageSection : public QAbstractButton {
    Q_OBJECT
  public:
    explicit LanguageSection(AppLanguages& languages, QWidget* parent = nullptr);

    OrviMenu* menu();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppLanguages& languages_;
};

} // namespace orvi
