#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

namespace orvi::testing {

// A server's certificate with its private key.
struct TestIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Certificates made when a test first asks, with OpenSSL, so none is kept in the tree: a test CA
// and, signed by it, a P-256 leaf for the IP address 127.0.0.1, an expired one and one for another
// name; and a second CA that nothing trusts, with a leaf for 127.0.0.1 of its own.
class TestCertificates {
  public:
    static const TestCertificates& shared();

    QSslCertificate authority;
    TestIdentity loopback;
    TestIdentity expired;
    TestIdentity otherName;
    QSslCertificate untrustedAuthority;
    TestIdentity untrusted;

    // The test CA as a PEM file, for what takes trust from a file.
    QString authorityFile() const { return folder_.filePath("test-ca.pem"); }

  private:
    TestCertificates();
    QTemporaryDir folder_;
};

} // namespace orvi::testing
