#include "Orvi/Accounts/FixtureIdentity.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace orvi {

namespace {

// A constant that is not a lower-case UUID is a programming error: stop at once.
std::string checkedUUID(std::string text) {
    QUuid parsed = QUuid::fromString(QString::fromStdString(text));
    if (text.size() != 36 || parsed.isNull() || parsed.toString(QUuid::WithoutBraces).toStdString() != text) {
        qFatal("not a lower-case UUID: %s", text.c_str());
    }
    return text;
}

} // namespace

const std::string& FixtureIdentity::userID() {
    static const std::string id = checkedUUID("00000000-0000-4000-8000-00000000000a");
    return id;
}

const std::string& FixtureIdentity::deviceID() {
    static const std::string id = checkedUUID("00000000-0000-4000-8000-00000000000d");
    return id;
}

} // namespace orvi
