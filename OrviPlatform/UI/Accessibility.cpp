#include "OrviPlatform/UI/Accessibility.h"

#include "OrviPlatform/UI/DesktopWays.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace orvi::accessibility {

namespace {

constexpr char valueKey[] = "orviAccessibilityValue";
constexpr char headerKey[] = "orviAccessibilityHeader";
constexpr char hiddenKey[] = "orviAccessibilityHidden";
constexpr char selectedKey[] = "orviAccessibilitySelected";
constexpr char modalKey[] = "orviAccessibilityModal";

// What a widget's element does when an assistive technology acts on it; it lives and dies with the
// widget as its child.
class Actions : public QObject {
  public:
    explicit Actions(QWidget* widget) : QObject(widget) {}
    std::function<void(bool)> step;
    std::vector<NamedAction> named;
};

Actions* actionsOf(QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (auto* actions = dynamic_cast<Actions*>(child)) {
            return actions;
        }
    }
    return nullptr;
}

// Serves the value, the header role, hiding, the selected trait and the actions for widgets given
// any of them. Other widgets keep Qt's own interfaces.
class Interface : public QAccessibleWidget {
  public:
    explicit Interface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        if (isHeader(widget())) {
            return QAccessible::Heading;
        }
        // A full-screen layer that hides what lies beneath is read as a dialog.
        if (isModal(widget())) {
            return QAccessible::Dialog;
        }
        const Actions* actions = actionsOf(widget());
        if (actions && actions->step) {
            return QAccessible::Slider;
        }
        // A control of our own that names its press among its actions is a button too.
        if (qobject_cast<QAbstractButton*>(widget()) ||
            (actions && std::ranges::any_of(actions->named, [](const NamedAction& action) {
                 return action.first == QAccessibleActionInterface::pressAction();
             }))) {
            return QAccessible::Button;
        }
        return QAccessibleWidget::role();
    }
    QStringList actionNames() const override { return accessibility::actionNames(widget()); }
    void doAction(const QString& action) override { perform(widget(), action); }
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
        if (isSelected(widget())) {
            state.selectable = true;
            state.selected = true;
        }
        if (isModal(widget())) {
            state.modal = true;
        }
        // A control of ours that toggles tells its state, as Qt's own buttons do.
        if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }
};

// A scroll area's children as Qt's own interface lists them: the viewport, the containers of the
// scroll bars shown and the corner widget shown. Qt 6.4's interface hands out a child at any index
// without a bound, reading past the end of that list whenever an assistive technology asks for the
// last child it counted after a scroll bar has hidden, so ours checks it.
class ScrollAreaInterface : public QAccessibleWidget {
  public:
    explicit ScrollAreaInterface(QScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = shownChildren();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        return int(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    QWidgetList shownChildren() const {
        auto* area = static_cast<QScrollArea*>(widget());
        QWidgetList children;
        if (QWidget* viewport = area->viewport()) {
            children.append(viewport);
        }
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar && bar->isVisible()) {
                children.append(bar->parentWidget());
            }
        }
        if (QWidget* corner = area->cornerWidget(); corner && corner->isVisible()) {
            children.append(corner);
        }
        return children;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && (widget->property(valueKey).isValid() || widget->property(headerKey).isValid() ||
                   widget->property(hiddenKey).isValid() || widget->property(selectedKey).isValid() ||
                   widget->property(modalKey).isValid() || actionsOf(widget))) {
        return new Interface(widget);
    }
    if (auto* area = qobject_cast<QScrollArea*>(object)) {
        return new ScrollAreaInterface(area);
    }
    return nullptr;
}

// Our interface from now on: one Qt made before the widget was marked is dropped, so the next query
// builds ours.
void adopt(QWidget* widget) {
    install();
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
    if (existing && !dynamic_cast<Interface*>(existing)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
}

void mark(QWidget* widget, const char* key, const QVariant& value) {
    widget->setProperty(key, value);
    adopt(widget);
}

Actions& actionsFor(QWidget* widget) {
    Actions* actions = actionsOf(widget);
    if (!actions) {
        actions = new Actions(widget);
        adopt(widget);
    }
    return *actions;
}

QStringList& announced() {
    static QStringList list;
    return list;
}

} // namespace

void install() {
    static bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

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

void setSelected(QWidget* widget, bool selected) {
    // An element never selected keeps whatever interface it has.
    if (selected || widget->property(selectedKey).isValid()) {
        mark(widget, selectedKey, selected);
    }
}
void setModal(QWidget* widget, bool modal) {
    mark(widget, modalKey, modal);
}
void setAdjustable(QWidget* widget, std::function<void(bool up)> step) {
    actionsFor(widget).step = std::move(step);
}
void setActions(QWidget* widget, std::vector<NamedAction> actions) {
    actionsFor(widget).named = std::move(actions);
    // The named actions are also the widget's right-click menu.
    desktop::install();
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
bool isSelected(QWidget* widget) {
    return widget->property(selectedKey).toBool();
}
bool isModal(QWidget* widget) {
    return widget->property(modalKey).toBool();
}

QStringList actionNames(QWidget* widget) {
    QStringList names;
    if (qobject_cast<QAbstractButton*>(widget)) {
        names << QAccessibleActionInterface::pressAction();
    }
    if (const Actions* actions = actionsOf(widget)) {
        if (actions->step) {
            names << QAccessibleActionInterface::increaseAction()
                  << QAccessibleActionInterface::decreaseAction();
        }
        for (const auto& [name, action] : actions->named) {
            names << name;
        }
    }
    return names;
}

bool perform(QWidget* widget, const QString& action) {
    if (!actionNames(widget).contains(action)) {
        return false;
    }
    // A control of our own that is no button names its press among its actions.
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && action == QAccessibleActionInterface::pressAction()) {
        button->click();
        return true;
    }
    Actions* actions = actionsOf(widget);
    if (actions->step && (action == QAccessibleActionInterface::increaseAction() ||
                          action == QAccessibleActionInterface::decreaseAction())) {
        // Copied first: a step may rebuild the view that owns the widget.
        const auto step = actions->step;
        step(action == QAccessibleActionInterface::increaseAction());
        return true;
    }
    for (const auto& [name, run] : actions->named) {
        if (name == action) {
            const auto copy = run;
            copy();
            return true;
        }
    }
    return false;
}

namespace {

std::function<void(QWidget*)>& movesWatcher() {
    static std::function<void(QWidget*)> watcher;
    return watcher;
}

} // namespace

void tellMoved(QWidget* widget) {
    if ((!QAccessible::isActive() && !movesWatcher()) || !widget->isVisible()) {
        return;
    }
    if (movesWatcher()) {
        movesWatcher()(widget);
    }
    QAccessibleEvent moved(widget, QAccessible::LocationChanged);
    QAccessible::updateAccessibility(&moved);
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            tellMoved(child);
        }
    }
}

void watchMoves(std::function<void(QWidget* moved)> watcher) {
    movesWatcher() = std::move(watcher);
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
