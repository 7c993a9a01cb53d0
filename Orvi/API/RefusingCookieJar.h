#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace orvi {

// A cookie jar that keeps and sends nothing: no service the app talks to needs cookies.
class RefusingCookieJar : public QNetworkCookieJar {
  public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

} // namespace orvi
