#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace orvi {

// What assistive technologies are told about a widget. The dotted identifiers (`objectName`) are what
// tests find widgets by; the label is the accessible name; the value and the header trait are served
// through Qt's accessibility interfaces. A hidden widget is left out of the accessibility tree.
// Values, header traits and hiding reach assistive technologies for widgets of our own classes
// (`Label` and the controls); Qt's own classes keep the interfaces Qt gives them.
namespace accessibility {

void setIdentifier(QWidget* widget, const QString& identifier);
void setLabel(QWidget* widget, const QString& label);
void setValue(QWidget* widget, const QString& value);
void setHeader(QWidget* widget, bool header = true);
void setHidden(QWidget* widget, bool hidden = true);

QString value(QWidget* widget);
bool isHeader(QWidget* widget);
bool isHidden(QWidget* widget);

// Tells assistive technologies to read `text` now. Qt has no announcement event, so it goes out as an
// alert of `source`; every announcement is also kept, in order, for tests.
void announce(QWidget* source, const QString& text);
const QStringList& announcements();
void clearAnnouncements();

} // namespace accessibility

} // namespace orvi
