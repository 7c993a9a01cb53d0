#include "Orvi/Accounts/DeviceName.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <sys/utsname.h>

namespace orvi {

namespace {

constexpr int longestName = 60;

// The first `count` user-perceived characters of `text`.
QString leadingCharacters(const QString& text, int count) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        const qsizetype next = boundaries.toNextBoundary();
        if (next < 0) {
            return text;
        }
        end = next;
    }
    return text.left(end);
}

} // namespace

QString deviceName(const QString& prefix, std::optional<QString> model) {
    const QString trimmed = model ? model->trimmed() : QString();
    if (trimmed.isEmpty()) {
        return prefix;
    }
    return leadingCharacters(prefix + ' ' + trimmed, longestName);
}

std::optional<QString> machineModel() {
    QFile product("/sys/class/dmi/id/product_name");
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.readAll()).trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    utsname system{};
    if (uname(&system) == 0) {
        return QString::fromUtf8(system.machine);
    }
    return std::nullopt;
}

QString thisDeviceName() {
    return deviceName("Linux", machineModel());
}

} // namespace orvi
