#include "OrviDevServer/Certificates/CertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace orvi {

namespace {

using Key = std::shared_ptr<EVP_PKEY>;
using Certificate = std::shared_ptr<X509>;
using Memory = std::unique_ptr<BIO, decltype(&BIO_free)>;

// OpenSSL fails here only when it cannot allocate or is broken; no input of ours makes it fail.
void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("making a certificate failed: ") + what);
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

// A random serial: browsers and OpenSSL alike refuse two certificates of one issuer and serial.
void setSerial(X509* certificate) {
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(BN_new(), BN_free);
    check(number && BN_rand(number.get(), 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "serial");
    BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate));
}

Certificate newCertificate(EVP_PKEY* key, const char* commonName, long fromDays, long toDays, X509* issuer) {
    Certificate certificate(X509_new(), X509_free);
    X509_set_version(certificate.get(), 2);
    setSerial(certificate.get());
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), toDays * 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(issuer ? issuer : certificate.get()));
    return certificate;
}

QByteArray memoryText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray certificatePem(X509* certificate) {
    Memory bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(bio.get(), certificate);
    return memoryText(bio.get());
}

QByteArray privateKeyPem(EVP_PKEY* key) {
    Memory bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return memoryText(bio.get());
}

} // namespace

CertificateAuthority CertificateAuthority::make(const char* commonName, long fromDays, long toDays,
                                                const char* permittedName) {
    Key key = newKey();
    Certificate certificate = newCertificate(key.get(), commonName, fromDays, toDays, nullptr);
    addExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    if (permittedName) {
        addExtension(certificate.get(), certificate.get(), NID_name_constraints,
                     (std::string("critical,permitted;") + permittedName).c_str());
    }
    addExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");
    return CertificateAuthority(std::move(key), std::move(certificate));
}

std::optional<CertificateAuthority> CertificateAuthority::read(const QByteArray& certificateText,
                                                               const QByteArray& keyText) {
    Memory certificateBio(
        BIO_new_mem_buf(certificateText.constData(), static_cast<int>(certificateText.size())), BIO_free);
    Memory keyBio(BIO_new_mem_buf(keyText.constData(), static_cast<int>(keyText.size())), BIO_free);
    Certificate certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr), X509_free);
    Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!certificate || !key || X509_check_private_key(certificate.get(), key.get()) != 1) {
        return std::nullopt;
    }
    return CertificateAuthority(std::move(key), std::move(certificate));
}

TLSIdentity CertificateAuthority::issue(const char* subjectAltName, long fromDays, long toDays) const {
    Key key = newKey();
    Certificate certificate =
        newCertificate(key.get(), "Orvi loopback server", fromDays, toDays, certificate_.get());
    addExtension(certificate.get(), certificate_.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(certificate.get(), certificate_.get(), NID_subject_alt_name, subjectAltName);
    addExtension(certificate.get(), certificate_.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), certificate_.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(certificate.get(), key_.get(), EVP_sha256()) > 0, "signature");
    return {QSslCertificate(certificatePem(certificate.get())), QSslKey(privateKeyPem(key.get()), QSsl::Ec)};
}

QSslCertificate CertificateAuthority::certificate() const {
    return QSslCertificate(certificatePem(certificate_.get()));
}

QByteArray CertificateAuthority::keyPem() const {
    return privateKeyPem(key_.get());
}

} // namespace orvi
