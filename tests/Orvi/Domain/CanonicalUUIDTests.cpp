#include "Orvi/Domain/CanonicalUUID.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(CanonicalUUID, OnlyTheLowerCaseThirtySixCharacterFormPasses) {
    const std::string canonical = "0f8fad5b-d9cb-469f-a165-70867728950e";
    EXPECT_EQ(canonicalUUIDString(canonical), canonical);
    for (const char* text : {
             "0F8FAD5B-D9CB-469F-A165-70867728950E",  // upper case
             "0f8fad5b-d9cb-469f-a165-70867728950",   // one digit short
             "0f8fad5b-d9cb-469f-a165-70867728950e0", // one digit over
             "0f8fad5bd9cb469fa16570867728950e",      // no dashes
             "{0f8fad5b-d9cb-469f-a165-70867728950e}",
             "0f8fad5b-d9cb-469f-a165-70867728950g", // not hexadecimal
             "0f8fad5b_d9cb-469f-a165-70867728950e",
             "../../d9cb-469f-a165-70867728950e0000",
             "",
         }) {
        EXPECT_FALSE(canonicalUUIDString(text)) << text;
    }
}
