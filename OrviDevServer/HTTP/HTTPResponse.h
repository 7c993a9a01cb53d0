#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpSocket;

namespace orvi::devserver {

// One answer: a status, its extra header fields and its body.
struct HTTPResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The refusal's code, for the log line; empty for a success.
    std::string code;
    // For a request that asks to upgrade: takes its connection, its head read, in place of an answer.
    std::function<void(QTcpSocket*)> takeConnection;
    // The taker bounds the connection it takes in number itself (a push channel): the port no longer
    // counts it among its own.
    bool countedApart = false;

    static HTTPResponse json(int status, std::string body);
    static HTTPResponse noContent();
    // The refusal body {"error":{"code":…,"message":…}}, kept within the 4096 bytes a client reads.
    static HTTPResponse error(int status, std::string_view code, std::string_view message);

    bool succeeded() const { return status >= 200 && status < 300; }
    // The status line, the header fields (Content-Length always) and the body.
    std::string serialize(bool keepAlive) const;
};

std::string_view reasonPhrase(int status);

} // namespace orvi::devserver
