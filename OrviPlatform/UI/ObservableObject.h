#pragma once

#include <QObject>

#include <utility>

namespace orvi {

// A model that views follow: `changed` is emitted only when a stored value really changes.
class ObservableObject : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  Q_SIGNALS:
    void changed();

  protected:
    // Stores `value` in `field`; notifies only when the two differ.
    template <class T, class U> bool assign(T& field, U&& value) {
        if (field == value) {
            return false;
        }
        field = std::forward<U>(value);
        Q_EMIT changed();
        return true;
    }
    void notifyChanged() { Q_EMIT changed(); }
};

// Runs `update` now and after every change of `model`, while both `model` and `view` live.
template <class Update>
QMetaObject::Connection follow(ObservableObject* model, QObject* view, Update update) {
    update();
    return QObject::connect(model, &ObservableObject::changed, view, std::move(update));
}

} // namespace orvi
