#pragma once

#include <QUrl>

namespace orvi {

// The terms of service and the privacy policy on the product's web host.
struct LegalLinks {
    static const QUrl& terms();
    static const QUrl& privacy();
};

} // namespace orvi
