#include "tests/Support/TestCertificates.h"

#include "OrviDevServer/Certificates/CertificateAuthority.h"

#include <QFile>

#include <stdexcept>

namespace orvi::testing {

TestCertificates::TestCertificates() {
    if (!folder_.isValid()) {
        throw std::runtime_error("making the test certificates' folder failed");
    }
    const auto trusted = CertificateAuthority::make("Orvi test CA", -1, 30);
    authority = trusted.certificate();
    const auto identity = [](const CertificateAuthority& signer, const char* name, long fromDays,
                             long toDays) {
        auto issued = signer.issue(name, fromDays, toDays);
        return TestIdentity{issued.certificate, issued.key};
    };
    loopback = identity(trusted, "IP:127.0.0.1", -1, 30);
    expired = identity(trusted, "IP:127.0.0.1", -30, -1);
    otherName = identity(trusted, "DNS:other.orvi.test", -1, 30);

    const auto other = CertificateAuthority::make("Orvi untrusted CA", -1, 30);
    untrustedAuthority = other.certificate();
    untrusted = identity(other, "IP:127.0.0.1", -1, 30);

    QFile file(authorityFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(authority.toPem()) <= 0) {
        throw std::runtime_error("writing the test CA file failed");
    }
}

const TestCertificates& TestCertificates::shared() {
    static const TestCertificates certificates;
    return certificates;
}

} // namespace orvi::testing
