#include "OrviPlatform/UI/DesktopWays.h"

#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/FocusOrder.h"
#include "OrviPlatform/UI/MenuPlacement.h"
#include "OrviPlatform/UI/Overlays.h"

#include <QAbstractButton>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <vector>

namespace orvi::desktop {

namespace {

// The ways one widget was given; it lives and dies with the widget as its child.
class Ways : public QObject {
  public:
    explicit Ways(QWidget* widget) : QObject(widget) {}
    std::function<bool()> escape;
    std::function<void()> undo;
    std::function<void()> redo;
};

Ways* waysOf(QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (auto* ways = dynamic_cast<Ways*>(child)) {
            return ways;
        }
    }
    return nullptr;
}

Ways& waysFor(QWidget* widget) {
    install();
    Ways* ways = waysOf(widget);
    return ways ? *ways : *new Ways(widget);
}

// The widgets of `window` shown with it, in Qt's stacking order, back to front: each before its
// children, and a widget's children in the order they are stacked. Other windows are left out.
void collect(QWidget* widget, std::vector<QWidget*>& into) {
    into.push_back(widget);
    for (QObject* child : widget->children()) {
        auto* shown = qobject_cast<QWidget*>(child);
        if (shown && !shown->isWindow() && !shown->isHidden()) {
            collect(shown, into);
        }
    }
}

std::vector<QWidget*> frontToBack(QWidget* window) {
    std::vector<QWidget*> widgets;
    if (window) {
        collect(window, widgets);
    }
    return {widgets.rbegin(), widgets.rend()};
}

QPointer<QMenu>& shownMenu() {
    static QPointer<QMenu> menu;
    return menu;
}

// What Escape does on `widget` by itself, when it was given nothing: an assistive technology's escape
// gesture, or closing an overlay. None: the widget does not take Escape.
std::function<bool()> builtInEscape(QWidget* widget) {
    if (accessibility::actionNames(widget).contains(accessibility::escapeAction)) {
        return [widget] { return accessibility::perform(widget, accessibility::escapeAction); };
    }
    if (auto* alert = qobject_cast<Alert*>(widget)) {
        // Its cancel button, when it has one; an alert without one waits for an answer.
        return [alert] {
            for (auto* button : alert->findChildren<QAbstractButton*>()) {
                if (button->property("role").toString() == "cancel") {
                    button->click();
                    break;
                }
            }
            return true;
        };
    }
    if (auto* overlay = qobject_cast<Overlay*>(widget)) {
        return [overlay] {
            overlay->dismiss();
            return true;
        };
    }
    return {};
}

// Whether the focused widget edits text, and so keeps undo and redo for itself.
bool editsText(QWidget* focus) {
    return focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
}

// The modifiers held, whichever keypad the key is on.
Qt::KeyboardModifiers modifiersHeld(const QKeyEvent& key) {
    return key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
}

bool isRedo(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = modifiersHeld(key);
    return key.matches(QKeySequence::Redo) ||
           (key.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

void openMenuOf(QWidget* widget, QPoint global) {
    if (shownMenu()) {
        shownMenu()->close();
    }
    auto* menu = new QMenu(widget);
    menu->setObjectName(menuIdentifier);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyleSheet());
    for (const QString& name : menuActions(widget)) {
        QAction* entry = menu->addAction(name);
        QObject::connect(entry, &QAction::triggered, widget, [target = QPointer(widget), name] {
            if (target) {
                accessibility::perform(target, name);
            }
        });
    }
    shownMenu() = menu;
    // Placed here rather than by Qt, which keeps a menu on the screen but not in the window, past
    // whose edge a card near it would have its menu cut.
    menu->popup(keptInside(QRect(global, menu->sizeHint()), menuArea(widget)).topLeft());
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

Alert* frontmostAlert(QWidget* window) {
    for (QWidget* widget : frontToBack(window)) {
        if (auto* alert = qobject_cast<Alert*>(widget)) {
            return alert;
        }
    }
    return nullptr;
}

// A key on its way to the focused widget, before the widget sees it: Tab and Shift+Tab go through
// the window in reading order (a text box types no Tab), Shift+F10 opens its menu, and Return and
// Space press the focused control. True when the key was taken.
bool focusKey(QWidget* focus, const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = modifiersHeld(key);
    if (key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
        return moveFocus(focus->window(), false);
    }
    if (key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        return moveFocus(focus->window(), true);
    }
    // Shift+F10 is the desktop's other menu key: the focused widget gets the menu the Menu key opens.
    if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        const QPoint centre = focus->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, focus->mapToGlobal(centre));
        menu.ignore();
        QCoreApplication::sendEvent(focus, &menu);
        return menu.isAccepted();
    }
    if (modifiers != Qt::NoModifier || focus->testAttribute(Qt::WA_InputMethodEnabled)) {
        return false;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) {
        // Space is the button's own; Return is handed to it as a Space, so that a button that
        // takes no key now (one loading) takes no Return either.
        if (isEnter(key)) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(button, &space);
            }
            return true;
        }
        // The arrows follow the same reading order as Tab, rather than the order buttons were made in.
        if (!button->autoExclusive() && (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right)) {
            return moveFocus(focus->window(), key.key() == Qt::Key_Right);
        }
        return false;
    }
    if ((isEnter(key) || key.key() == Qt::Key_Space) &&
        accessibility::actionNames(focus).contains(QAccessibleActionInterface::pressAction())) {
        return accessibility::perform(focus, QAccessibleActionInterface::pressAction());
    }
    return false;
}

// An icon button's name, which assistive technologies read, is its tooltip too, unless it has one.
bool showsNameAsTooltip(QWidget* widget, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button || !button->text().isEmpty() || !button->toolTip().isEmpty() ||
        button->accessibleName().isEmpty() ||
        !button->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        return false;
    }
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), button->accessibleName(), button);
    return true;
}

class Filter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) {
            return false;
        }
        if (event->type() == QEvent::ToolTip) {
            return showsNameAsTooltip(widget, event);
        }
        // The focused widget sees a key first; the same key may come here again from its parents.
        if (event->type() == QEvent::KeyPress && widget == QApplication::focusWidget() &&
            focusKey(widget, *static_cast<QKeyEvent*>(event))) {
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            if (menuActions(widget).isEmpty() || !widget->isEnabled()) {
                return false;
            }
            openMenuOf(widget, static_cast<QContextMenuEvent*>(event)->globalPos());
            event->accept();
            return true;
        }
        // Keys come here on their way from the focus to the window; only one that reached the window
        // untaken is ours.
        if (event->type() != QEvent::KeyPress || !widget->isWindow()) {
            return false;
        }
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (key.key() == Qt::Key_Escape && modifiersHeld(key) == Qt::NoModifier) {
            return escape(widget);
        }
        if (isEnter(key) && modifiersHeld(key) == Qt::NoModifier) {
            return pressDefault(widget);
        }
        // With nothing focused, Tab starts the way through the window.
        if (!QApplication::focusWidget() && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)) {
            return moveFocus(widget, key.key() == Qt::Key_Tab && modifiersHeld(key) == Qt::NoModifier);
        }
        if (editsText(QApplication::focusWidget())) {
            return false;
        }
        if (isRedo(key)) {
            return redo(widget);
        }
        if (key.matches(QKeySequence::Undo)) {
            return desktop::undo(widget);
        }
        return false;
    }
};

// Return sends from a text box; Shift+Return is left to the box.
class ReturnSends : public QObject {
  public:
    ReturnSends(QWidget* box, std::function<void()> send) : QObject(box), send_(std::move(send)) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (!enter || modifiersHeld(key) != Qt::NoModifier) {
            return false;
        }
        send_();
        return true;
    }

  private:
    std::function<void()> send_;
};

} // namespace

void install() {
    static QPointer<Filter> filter;
    if (!filter && qApp) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

void onEscape(QWidget* widget, std::function<bool()> action) {
    waysFor(widget).escape = std::move(action);
}

void onUndoRedo(QWidget* widget, std::function<void()> undo, std::function<void()> redo) {
    Ways& ways = waysFor(widget);
    ways.undo = std::move(undo);
    ways.redo = std::move(redo);
}

void sendOnReturn(QWidget* textBox, std::function<void()> send) {
    new ReturnSends(textBox, std::move(send));
}

bool escape(QWidget* window) {
    for (QWidget* widget : frontToBack(window)) {
        const Ways* ways = waysOf(widget);
        // Copied first: going back may destroy the widget.
        std::function<bool()> action = ways && ways->escape ? ways->escape : builtInEscape(widget);
        if (action && action()) {
            return true;
        }
    }
    return false;
}

bool pressDefault(QWidget* window) {
    Alert* alert = frontmostAlert(window);
    QAbstractButton* button = alert ? alert->defaultButton() : nullptr;
    if (!button) {
        return false;
    }
    button->click();
    return true;
}

namespace {

// Runs the frontmost shown widget's undo or redo.
bool runFrontmost(QWidget* window, std::function<void()> Ways::*way) {
    for (QWidget* widget : frontToBack(window)) {
        if (const Ways* ways = waysOf(widget); ways && ways->*way) {
            const auto action = ways->*way;
            action();
            return true;
        }
    }
    return false;
}

} // namespace

bool undo(QWidget* window) {
    return runFrontmost(window, &Ways::undo);
}

bool redo(QWidget* window) {
    return runFrontmost(window, &Ways::redo);
}

QStringList menuActions(QWidget* widget) {
    // Qt's own actions are what a click or the keys already do; the escape gesture is Escape's.
    static const QStringList notOffered = {QAccessibleActionInterface::pressAction(),
                                           QAccessibleActionInterface::increaseAction(),
                                           QAccessibleActionInterface::decreaseAction(),
                                           QAccessibleActionInterface::toggleAction(),
                                           QAccessibleActionInterface::setFocusAction(),
                                           QAccessibleActionInterface::showMenuAction(),
                                           accessibility::escapeAction};
    QStringList offered;
    for (const QString& name : accessibility::actionNames(widget)) {
        if (!notOffered.contains(name)) {
            offered << name;
        }
    }
    return offered;
}

QString menuStyleSheet() {
    // The app's dark surface, as its alerts and sheets have.
    return QStringLiteral("QMenu { background: #1D231E; color: #F2F5F1; border: 1px solid #2A312B;"
                          " padding: 4px 0; } QMenu::item { padding: 8px 20px; }"
                          " QMenu::item:selected { background: #2A312B; }"
                          " QMenu::item:disabled { color: #747C75; }"
                          " QMenu::separator { height: 1px; background: #2A312B; margin: 4px 0; }");
}

QMenu* openMenu() {
    return shownMenu();
}

} // namespace orvi::desktop
