#pragma once

#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace orvi::devserver {

// Reads requests off a connection's bytes, one at a time, within the server's limits.
class HTTPRequestParser {
  public:
    static constexpr size_t largestHead = 16 * 1024;
    static constexpr size_t largestBody = 8 * 1024 * 1024;

    struct NeedMore {};
    // The bytes are not HTTP: the connection is closed without an answer.
    struct NotHTTP {};
    // A request the server refuses to read; the answer is sent and the connection closed.
    struct Refusal {
        HTTPResponse response;
    };
    using Result = std::variant<NeedMore, HTTPRequest, NotHTTP, Refusal>;

    explicit HTTPRequestParser(size_t bodyLimit = largestBody) : bodyLimit_(bodyLimit) {}

    // Takes the bytes read so far (consuming those of a finished request) and says what they hold.
    Result next(std::string& buffer) const;
    // The request whose head the bytes start with, without its body, once that head is whole and
    // sound; its body may still be on its way.
    std::optional<HTTPRequest> head(const std::string& buffer) const;

    // Splits a request target into its path segments and query, decoding each piece; none when an
    // escape is broken.
    static bool readTarget(std::string_view target, HTTPRequest& request);
    // An HTTP token: a method, a field name, a media type's part.
    static bool isToken(std::string_view text);
    // A media type as a Content-Type field holds it: type "/" subtype, then parameters of a token
    // name and a token or quoted value, with nothing a header field could not carry.
    static bool isMediaType(std::string_view text);
    // The head alone: none when it is still incomplete.
    static std::optional<size_t> headLength(const std::string& buffer);

  private:
    struct Head {
        HTTPRequest request;
        size_t headLength = 0;
        size_t bodyLength = 0;
    };
    std::variant<NeedMore, Head, NotHTTP, Refusal> readHead(const std::string& buffer) const;

    size_t bodyLimit_;
};

} // namespace orvi::devserver
