#pragma once

#include "OrviDevServer/Certificates/CertificateAuthority.h"

#include <expected>
#include <filesystem>
#include <string>

namespace orvi::devserver {

// The storage port's TLS: a development CA kept in the data folder ("ca.pem", and its key
// "ca-key.pem" readable by the owner alone), made at the first start and able to sign only for
// 127.0.0.1, and a leaf for 127.0.0.1 issued by it at every start. The app trusts the CA through
// ORVI_LOCAL_CA.
struct StorageCertificates {
    std::filesystem::path authorityFile;
    TLSIdentity server;

    static std::expected<StorageCertificates, std::string> loadOrMake(const std::filesystem::path& folder);
};

} // namespace orvi::devserver
