#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

/*
 * HTTP/1.1 on loopback, as the tests speak it with chromedriver and with the
 * page: one request a connection, bodies with their length.
 */

namespace web_tests {

struct HttpResponse {
    int status = 0;
    std::string body;
};

// Sends one request to 127.0.0.1:`port`; throws std::runtime_error where no
// answer comes, or none within a minute.
HttpResponse HttpRequest(
    std::uint16_t port, std::string_view method, std::string_view path, std::string_view body = {});

// A port on loopback that nothing listens on now.
std::uint16_t FreePort();

// Answers requests on a port of loopback, each connection on a thread of
// its own (a browser opens connections ahead that it may never use), until
// it is destroyed.
class HttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };
    struct Answer {
        std::string contentType;
        std::string body;
        int status = 200;
    };
    using Handler = std::function<Answer(const Request &)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    std::uint16_t port() const { return port_; }

private:
    void Serve();
    void Serve(int connection);

    Handler handler_;
    std::mutex mutex_;
    std::set<int> connections_;
    std::vector<std::thread> answering_;
    int socket_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ {false};
    std::thread thread_;
};

} // namespace web_tests
