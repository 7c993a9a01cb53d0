#include "tests/Support/TestCertificates.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace orvi::testing {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("making a test certificate failed: ") + what);
    }
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    check(key != nullptr, "key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

struct Signer {
    X509* certificate; // none for a self-signed CA
    EVP_PKEY* key;
};

// A certificate for `key`, valid from `fromDays` to `toDays` days from now.
Certificate newCertificate(EVP_PKEY* key, const char* commonName, const char* subjectAltName, bool authority,
                           std::optional<Signer> signer, long fromDays, long toDays) {
    static long serial = 1;
    Certificate certificate(X509_new(), X509_free);
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toDays * 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* issuer = signer ? signer->certificate : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer));
    if (authority) {
        addExtension(certificate.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate.get(), issuer, NID_basic_constraints, "CA:FALSE");
        addExtension(certificate.get(), issuer, NID_subject_alt_name, subjectAltName);
        addExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth");
    }
    addExtension(certificate.get(), issuer, NID_subject_key_identifier, "hash");
    check(X509_sign(certificate.get(), signer ? signer->key : key, EVP_sha256()) > 0, "signature");
    return certificate;
}

QByteArray pem(X509* certificate) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QSslKey qtKey(EVP_PKEY* key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QSslKey(QByteArray(data, static_cast<qsizetype>(size)), QSsl::Ec);
}

TestIdentity leaf(const Signer& authority, const char* subjectAltName, long fromDays, long toDays) {
    Key key = newKey();
    Certificate certificate =
        newCertificate(key.get(), "Orvi test server", subjectAltName, false, authority, fromDays, toDays);
    return {QSslCertificate(pem(certificate.get())), qtKey(key.get())};
}

} // namespace

TestCertificates::TestCertificates() {
    check(folder_.isValid(), "folder");
    Key authorityKey = newKey();
    Certificate authorityCertificate =
        newCertificate(authorityKey.get(), "Orvi test CA", nullptr, true, std::nullopt, -1, 30);
    const Signer signer{authorityCertificate.get(), authorityKey.get()};
    authority = QSslCertificate(pem(authorityCertificate.get()));
    loopback = leaf(signer, "IP:127.0.0.1", -1, 30);
    expired = leaf(signer, "IP:127.0.0.1", -30, -1);
    otherName = leaf(signer, "DNS:other.orvi.test", -1, 30);

    Key otherKey = newKey();
    Certificate otherCertificate =
        newCertificate(otherKey.get(), "Orvi untrusted CA", nullptr, true, std::nullopt, -1, 30);
    untrustedAuthority = QSslCertificate(pem(otherCertificate.get()));
    untrusted = leaf(Signer{otherCertificate.get(), otherKey.get()}, "IP:127.0.0.1", -1, 30);

    QFile file(authorityFile());
    check(file.open(QIODevice::WriteOnly) && file.write(authority.toPem()) > 0, "CA file");
}

const TestCertificates& TestCertificates::shared() {
    static const TestCertificates certificates;
    return certificates;
}

} // namespace orvi::testing
