#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace orvi {

// A server's certificate with its private key.
struct TLSIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// A certificate authority of P-256 keys made with OpenSSL, for loopback servers that no public
// authority would sign: the development server's storage and the tests' own servers.
class CertificateAuthority {
  public:
    // A new self-signed authority valid from `fromDays` to `toDays` days from now; with
    // `permittedName` ("IP:127.0.0.1/255.255.255.255") it may sign for nothing else.
    static CertificateAuthority make(const char* commonName, long fromDays, long toDays,
                                     const char* permittedName = nullptr);
    // An authority read back from its PEM certificate and key; none when they do not read or match.
    static std::optional<CertificateAuthority> read(const QByteArray& certificatePem,
                                                    const QByteArray& keyPem);

    // A server certificate for `subjectAltName` ("IP:127.0.0.1", "DNS:name") with a new key.
    TLSIdentity issue(const char* subjectAltName, long fromDays, long toDays) const;

    QSslCertificate certificate() const;
    QByteArray keyPem() const;

  private:
    CertificateAuthority(std::shared_ptr<EVP_PKEY> key, std::shared_ptr<X509> certificate)
        : key_(std::move(key)), certificate_(std::move(certificate)) {}

    std::shared_ptr<EVP_PKEY> key_;
    std::shared_ptr<X509> certificate_;
};

} // namespace orvi
