#include "Orvi/API/HTTPSAddress.h"

#include <gtest/gtest.h>

using orvi::api::isHTTPSAddress;

TEST(HTTPSAddress, OnlyAbsoluteHttpsWithAHost) {
    for (const std::string_view good :
         {"https://store.example/b/k?X-Sig=a%2Fb", "https://h", "https://u@h:8443/p"}) {
        EXPECT_TRUE(isHTTPSAddress(good)) << good;
    }
    for (const std::string_view bad : {"http://store.example/b", "HTTPS://h/p", "https:///p", "https:h/p",
                                       "//h/p", "/relative", "", "https://h/a b", "ftp://h"}) {
        EXPECT_FALSE(isHTTPSAddress(bad)) << bad;
    }
}
