#include "OrviPlatform/UI/Accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace orvi::accessibility {

namespace {

constexpr char valueKey[] = "orviAccessibilityValue";
constexpr char headerKey[] = "orviAccessibilityHeader";
constexpr char hiddenKey[] = "orviAccessibilityHidden";

// Serves the value, the header role and hiding for widgets given any of them. Other widgets keep
// Qt's own interfaces.
class Interface : public QAccessibleWidget {
  public:
    explicit Interface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        if (isHeader(widget())) {
            return QAccessible::Heading;
        }
        return QAccessibleWidget::role();
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return accessibility::value(widget());
        }
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->property("text").toString();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (isHidden(widget())) {
            state.invisible = true;
        }
        return state;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && (widget->property(valueKey).isValid() || widget->property(headerKey).isValid() ||
                   widget->property(hiddenKey).isValid())) {
        return new Interface(widget);
    }
    return nullptr;
}

void mark(QWidget* widget, const char* key, const QVariant& value) {
    static bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(key, value);
    // An interface Qt made before the widget was marked is dropped, so the next query builds ours.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<Interface*>(existing)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

QStringList& announced() {
    static QStringList list;
    return list;
}

} // namespace

void setIdentifier(QWidget* widget, const QString& identifier) {
    widget->setObjectName(identifier);
}
void setLabel(QWidget* widget, const QString& label) {
    widget->setAccessibleName(label);
}
void setValue(QWidget* widget, const QString& value) {
    mark(widget, valueKey, value);
}
void setHeader(QWidget* widget, bool header) {
    mark(widget, headerKey, header);
}
void setHidden(QWidget* widget, bool hidden) {
    mark(widget, hiddenKey, hidden);
}

QString value(QWidget* widget) {
    return widget->property(valueKey).toString();
}
bool isHeader(QWidget* widget) {
    return widget->property(headerKey).toBool();
}
bool isHidden(QWidget* widget) {
    return widget->property(hiddenKey).toBool();
}

void announce(QWidget* source, const QString& text) {
    announced().append(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(source, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

const QStringList& announcements() {
    return announced();
}

void clearAnnouncements() {
    announced().clear();
}

} // namespace orvi::accessibility
