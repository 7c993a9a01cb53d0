#include "Orvi/API/APIError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvi {

TEST(APIError, TheErrorCodeIsReadOnlyFromItsOneShape) {
    const std::string valid = R"({"error":{"code":"GROUP_FULL","message":"x"}})";
    EXPECT_EQ(api::errorCode(valid), "GROUP_FULL");
    for (const char* body : {R"({"error":"GROUP_FULL"})", R"({"code":"GROUP_FULL"})",
                             R"({"error":{"code":7}})", R"(["GROUP_FULL"])", "GROUP_FULL", ""}) {
        EXPECT_EQ(api::errorCode(body), std::nullopt) << body;
    }
    const std::string padded =
        valid.substr(0, valid.size() - 1) + std::string(4096 - valid.size(), ' ') + "}";
    ASSERT_EQ(padded.size(), 4096u);
    EXPECT_EQ(api::errorCode(padded), "GROUP_FULL");
    EXPECT_EQ(api::errorCode(padded + " "), std::nullopt);
}

TEST(APIError, EveryFailureHasOneClassification) {
    const std::vector<std::pair<QNetworkReply::NetworkError, APIError>> transfers = {
        {QNetworkReply::OperationCanceledError, APIError::cancelled()},
        {QNetworkReply::TimeoutError, APIError::offline()},
        {QNetworkReply::ConnectionRefusedError, APIError::offline()},
        {QNetworkReply::RemoteHostClosedError, APIError::offline()},
        {QNetworkReply::HostNotFoundError, APIError::offline()},
        {QNetworkReply::TemporaryNetworkFailureError, APIError::offline()},
        {QNetworkReply::NetworkSessionFailedError, APIError::offline()},
        {QNetworkReply::SslHandshakeFailedError, APIError::offline()},
        {QNetworkReply::ProxyConnectionRefusedError, APIError::offline()},
        {QNetworkReply::ProxyTimeoutError, APIError::offline()},
        {QNetworkReply::ProtocolFailure, APIError::malformed()},
        {QNetworkReply::ProtocolUnknownError, APIError::unknown()},
        {QNetworkReply::ContentNotFoundError, APIError::unknown()},
        {QNetworkReply::UnknownNetworkError, APIError::unknown()},
    };
    for (const auto& [failure, expected] : transfers) {
        EXPECT_EQ(APIError::make(failure), expected) << failure;
    }
    EXPECT_EQ(APIError::make(CancellationError{}), APIError::cancelled());
    EXPECT_EQ(APIError::make(json::Error{json::Error::Kind::missing, "a", "b"}), APIError::malformed());
    EXPECT_EQ(APIError::make(APIError::service(409, "INSTALLATION_CONFLICT")),
              APIError::service(409, "INSTALLATION_CONFLICT"));
    EXPECT_EQ(APIError::make(std::runtime_error("boom")), APIError::unknown());
}

TEST(APIError, ServiceFailuresCompareByStatusAndExactCode) {
    EXPECT_NE(APIError::service(404), APIError::service(404, "NOT_FOUND"));
    EXPECT_NE(APIError::service(404, "A"), APIError::service(404, "a"));
    EXPECT_EQ(APIError::offline(), APIError::offline());
    EXPECT_NE(APIError::cancelled(), APIError::sessionChanged());
}

} // namespace orvi
