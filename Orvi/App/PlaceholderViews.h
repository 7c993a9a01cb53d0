#pragma once

#include "Orvi/Domain/Route.h"
#include "Orvi/Store/StorageError.h"

#include <QWidget>

namespace orvi {

// The full-screen views shown where the app cannot show what the user came for. Their texts are
// fixed English, never localisation keys. They paint their background under every safe area.
class PlaceholderView : public QWidget {
    Q_OBJECT
  public:
    explicit PlaceholderView(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Opening the local database failed at launch.
class StorageUnavailableView : public PlaceholderView {
    Q_OBJECT
  public:
    explicit StorageUnavailableView(const StorageError& error, QWidget* parent = nullptr);
    static QString message(const StorageError& error);
};

// Shown until the session state is known.
class LoadingRootView : public PlaceholderView {
    Q_OBJECT
  public:
    explicit LoadingRootView(QWidget* parent = nullptr);
};

// The container has no home data reads.
class HomeUnavailableView : public PlaceholderView {
    Q_OBJECT
  public:
    explicit HomeUnavailableView(QWidget* parent = nullptr);
};

// A route without a screen in this app, or whose screen needs a missing service.
class RoutePlaceholderView : public PlaceholderView {
    Q_OBJECT
  public:
    explicit RoutePlaceholderView(const Route& route, QWidget* parent = nullptr);
    // The short name of the route's case, used as title and in the identifier "route.<name>".
    static QString routeName(const Route& route);
};

} // namespace orvi
