#include "OrviDevServer/HTTP/HTTPRequestParser.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

HTTPRequestParser::Result parse(std::string bytes) {
    return HTTPRequestParser().next(bytes);
}

int refusedStatus(const HTTPRequestParser::Result& result) {
    const auto* refusal = std::get_if<HTTPRequestParser::Refusal>(&result);
    return refusal ? refusal->response.status : 0;
}

TEST(HTTPRequestParser, SplitsThePathBeforeDecodingItsSegments) {
    auto result = parse("GET /api/v1/notes/a%20b%2Fc?query=&cursor=x%2By HTTP/1.1\r\nHost: h\r\n\r\n");
    const auto& request = std::get<HTTPRequest>(result);
    EXPECT_EQ(request.path, (std::vector<std::string>{"api", "v1", "notes", "a b/c"}));
    ASSERT_EQ(request.query.size(), 2u);
    EXPECT_EQ(request.query[0].name, "query");
    EXPECT_EQ(request.query[0].value, "");
    EXPECT_EQ(request.queryValue("cursor"), "x+y");
    EXPECT_EQ(request.header("host"), "h");
    EXPECT_TRUE(request.keepAlive);
}

TEST(HTTPRequestParser, ReadsPipelinedRequestsOneAtATime) {
    std::string bytes =
        "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}GET /b HTTP/1.1\r\nConnection: close\r\n\r\n";
    HTTPRequestParser parser;
    auto first = parser.next(bytes);
    EXPECT_EQ(std::get<HTTPRequest>(first).body, "{}");
    auto second = parser.next(bytes);
    EXPECT_EQ(std::get<HTTPRequest>(second).path, std::vector<std::string>{"b"});
    EXPECT_FALSE(std::get<HTTPRequest>(second).keepAlive);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(std::holds_alternative<HTTPRequestParser::NeedMore>(parser.next(bytes)));
}

TEST(HTTPRequestParser, WaitsForTheWholeBody) {
    EXPECT_TRUE(std::holds_alternative<HTTPRequestParser::NeedMore>(
        parse("PUT /a HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345")));
    EXPECT_TRUE(std::holds_alternative<HTTPRequestParser::NeedMore>(parse("GET /a HTTP/1.1\r\nHost")));
}

TEST(HTTPRequestParser, RefusesWhatItWillNotRead) {
    struct Case {
        std::string bytes;
        int status;
    };
    const std::vector<Case> cases = {
        {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"POST /a HTTP/1.1\r\nContent-Length: 8388609\r\n\r\n", 413},
        {"POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nx", 400},
        {"GET /a HTTP/1.1\r\nX: " + std::string(17 * 1024, 'a') + "\r\n\r\n", 431},
        {"GET /a HTTP/1.1\r\nX: " + std::string(17 * 1024, 'a'), 431},
        {"GET /a%2 HTTP/1.1\r\n\r\n", 404},
        {"GET /a%zz HTTP/1.1\r\n\r\n", 404},
    };
    for (const auto& [bytes, status] : cases) {
        EXPECT_EQ(refusedStatus(parse(bytes)), status) << bytes.substr(0, 60);
    }
}

TEST(HTTPRequestParser, TakesBytesThatAreNotHTTPForWhatTheyAre) {
    using namespace std::string_literals;
    for (const std::string& bytes :
         {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 tls hello"s, "\x16\x03"s, "GET /a SPDY/3\r\n\r\n"s,
          "GET /a HTTP/1.1\r\nno colon here\r\n\r\n"s, "HELLOWORLDTHISISNOTHTTP"s}) {
        EXPECT_TRUE(std::holds_alternative<HTTPRequestParser::NotHTTP>(parse(bytes))) << bytes;
    }
}

} // namespace
} // namespace orvi::devserver
