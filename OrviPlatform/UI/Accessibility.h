#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace orvi {

// What assistive technologies are told about a widget. The dotted identifiers (`objectName`) are what
// tests find widgets by; the label is the accessible name; the value and the header trait are served
// through Qt's accessibility interfaces. A hidden widget is left out of the accessibility tree.
// Values, header traits and hiding reach assistive technologies for widgets of our own classes
// (`Label` and the controls); Qt's own classes keep the interfaces Qt gives them. The same goes for
// the selected trait, adjustable elements (an increment and a decrement, served as Qt's increase
// and decrease actions) and named actions; a marked button keeps its press action.
namespace accessibility {

// Serves our interfaces from now on. Qt's application installs its own when it is made, and the last
// one installed is asked first, so this comes after the application and before any widget is read:
// an interface once made stays for its widget's life.
void install();

void setIdentifier(QWidget* widget, const QString& identifier);
void setLabel(QWidget* widget, const QString& label);
void setValue(QWidget* widget, const QString& value);
void setHeader(QWidget* widget, bool header = true);
void setHidden(QWidget* widget, bool hidden = true);

void setSelected(QWidget* widget, bool selected = true);
// An element whose value assistive technologies step up (`true`) and down.
void setAdjustable(QWidget* widget, std::function<void(bool up)> step);
// Actions by their spoken names, replacing any the widget had.
using NamedAction = std::pair<QString, std::function<void()>>;
void setActions(QWidget* widget, std::vector<NamedAction> actions);
// The name of the action the escape gesture runs.
inline const QString escapeAction = QStringLiteral("escape");
// Announced as a modal container: what lies outside it is not read.
void setModal(QWidget* widget, bool modal = true);

QString value(QWidget* widget);
bool isHeader(QWidget* widget);
bool isHidden(QWidget* widget);
bool isSelected(QWidget* widget);
bool isModal(QWidget* widget);
// The names of the actions assistive technologies are offered: Qt's (press, increase, decrease) and the
// named ones, in order.
QStringList actionNames(QWidget* widget);
// Runs an action as an assistive technology does: by one of Qt's action names or a spoken name.
// False when the widget has no such action.
bool perform(QWidget* widget, const QString& action);

// Tells assistive technologies that `widget` and what is shown inside it stand somewhere new: they
// keep each element's place until told, and a scroll moves only the scrolled widget itself.
void tellMoved(QWidget* widget);
// Sees every move told from now on, whether or not an assistive technology listens (Qt passes on
// nothing while none does); none stops watching. For tests.
void watchMoves(std::function<void(QWidget* moved)> watcher);

// Tells assistive technologies to read `text` now. Qt has no announcement event, so it goes out as an
// alert of `source`; every announcement is also kept, in order, for tests.
void announce(QWidget* source, const QString& text);
const QStringList& announcements();
void clearAnnouncements();

} // namespace accessibility

} // namespace orvi
