#include "Orvi/API/APIError.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Store/StorageError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orvi;

TEST(DomainError, ClassifiesApiFailuresCaseByCase) {
    EXPECT_EQ(DomainError::make(APIError::service(404)), DomainError::service(404));
    EXPECT_EQ(DomainError::make(APIError::service(409, "INSTALLATION_CONFLICT")),
              DomainError::service(409, "INSTALLATION_CONFLICT"));
    EXPECT_EQ(DomainError::make(APIError::offline()), DomainError::offline());
    EXPECT_EQ(DomainError::make(APIError::malformed()), DomainError::malformed());
    EXPECT_EQ(DomainError::make(APIError::unknown()), DomainError::unknown());
    EXPECT_EQ(DomainError::make(APIError::cancelled()), std::nullopt);
    EXPECT_EQ(DomainError::make(APIError::sessionChanged()), std::nullopt);
}

TEST(DomainError, CancellationGivesNoneAndEverythingElseItsCase) {
    EXPECT_EQ(DomainError::make(CancellationError{}), std::nullopt);
    EXPECT_EQ(DomainError::make(StorageError{StorageError::DiskFull{}}), DomainError::storage());
    EXPECT_EQ(DomainError::make(StorageError{StorageError::MigrationFailed{3, "NSCocoaErrorDomain 134110"}}),
              DomainError::storage());
    EXPECT_EQ(DomainError::make(std::runtime_error("boom")), DomainError::unknown());
    EXPECT_EQ(DomainError::make(QNetworkReply::OperationCanceledError), std::nullopt);
    EXPECT_EQ(DomainError::make(QNetworkReply::TimeoutError), DomainError::unknown());
    const auto service = DomainError::service(500, "A");
    EXPECT_EQ(DomainError::make(*DomainError::make(service)), service);
}

TEST(DomainError, EqualityComparesStatusAndCodeExactly) {
    EXPECT_EQ(DomainError::service(500, "A"), DomainError::service(500, "A"));
    EXPECT_NE(DomainError::service(500, "A"), DomainError::service(500));
    EXPECT_NE(DomainError::service(500, "A"), DomainError::service(502, "A"));
    EXPECT_NE(DomainError::service(500, "A"), DomainError::service(500, "a"));
    EXPECT_EQ(DomainError::offline(), DomainError::offline());
    EXPECT_NE(DomainError::offline(), DomainError::unknown());
}
