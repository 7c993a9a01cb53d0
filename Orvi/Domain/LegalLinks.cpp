#include "Orvi/Domain/LegalLinks.h"

#include <QString>
#include <QtGlobal>

namespace orvi {

namespace {

QUrl legalLink(const char* path) {
    QUrl url(QStringLiteral(ORVI_WEB_ORIGIN) + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) {
        qFatal("not an https address: %s%s", ORVI_WEB_ORIGIN, path);
    }
    return url;
}

} // namespace

const QUrl& LegalLinks::terms() {
    static const QUrl url = legalLink("/terms");
    return url;
}

const QUrl& LegalLinks::privacy() {
    static const QUrl url = legalLink("/privacy");
    return url;
}

} // namespace orvi
