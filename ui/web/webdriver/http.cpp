/*
 * Speaks HTTP/1.1 over loopback TCP from both ends, with one request on each connection. The
 * client connects, sends, and reads the answer up to its length or the end of the connection; the
 * server reads requests with the same reader and passes them to its handler. One thread accepts
 * connections and starts another for each, and a mutex guards the set of open connections they
 * share. Shutdown depends on its order: the accepting thread ends first, then the answering
 * threads are woken and joined.
 */
#include "http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace web_tests {

namespace {

// How long a request waits for its peer to take it or to answer.
constexpr std::chrono::seconds kAnswerTime {60};

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// MSG_NOSIGNAL makes a peer that has closed give an error, thrown here, where SIGPIPE would by
// default end the whole process. send may take only part of the data, so the loop goes on with the
// rest.
void SendAll(int socket, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("send: ") + std::strerror(errno));
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The number that `text` is, in `base`, as a message has it.
std::size_t NumberIn(std::string_view text, int base = 10)
{
    std::size_t number = 0;
    // from_chars stops at the first character that is no digit of the base, so a chunk's size line
    // "1a;name" gives 26 in base 16. Text that starts with no digit, or a number too large for
    // size_t, throws.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc() || end == text.data())
        throw std::runtime_error("not a number in an HTTP message: " + std::string(text));
    return number;
}

// The value of a header in `head` (case as HTTP has it, matched without
// case), or an empty one.
std::string Header(std::string_view head, std::string_view name)
{
    std::size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string_view::npos) {
        at += 2;
        const std::string_view line = head.substr(at, head.find("\r\n", at) - at);
        // The size check comes first, so that line[name.size()] exists; the colon keeps a longer
        // header name with the same beginning from matching.
        if (line.size() > name.size() && line[name.size()] == ':'
            && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            std::string_view value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
    }
    return {};
}

// Reads one message from `socket`: its head and its body, by its length,
// its chunks, or up to the end of the connection.
bool ReadMessage(int socket, std::string &head, std::string &body)
{
    std::string data;
    char buffer[65536];
    std::size_t headEnd = std::string::npos;
    std::size_t length = std::string::npos;
    bool chunked = false;
    for (;;) {
        // While length is npos, the loop reads until the peer closes. With a head of 40 bytes and
        // a Content-Length of 10 it stops at 50 bytes, without waiting for a close.
        if (headEnd != std::string::npos && length != std::string::npos && data.size() >= headEnd + length)
            break;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // These errors come from the receive timeout that HttpRequest sets. The server sets none,
        // so there recv waits for data, a close or the destructor's shutdown.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            throw std::runtime_error("no answer within " + std::to_string(kAnswerTime.count()) + " s");
        if (got <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
        // The search covers all data so far, since the blank line that ends the head may arrive
        // split over two reads.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            headEnd += 4;
            head = data.substr(0, headEnd);
            const std::string contentLength = Header(head, "Content-Length");
            chunked = Header(head, "Transfer-Encoding") == "chunked";
            // A GET or DELETE without a length is taken to have no body; otherwise the server
            // would wait for a close while the browser waits for its answer.
            if (!contentLength.empty())
                length = NumberIn(contentLength);
            else if (head.rfind("GET", 0) == 0 || head.rfind("DELETE", 0) == 0)
                length = 0;
        }
    }
    if (headEnd == std::string::npos)
        return false;
    body = data.substr(headEnd, length);
    // For "5\r\nhello\r\n0\r\n\r\n" lineEnd is 1, five bytes are taken from 3, and at moves to 1 +
    // 2 + 5 + 2 = 10, where the size 0 ends the body.
    if (chunked) {
        std::string joined;
        std::size_t at = 0;
        while (at < body.size()) {
            const std::size_t lineEnd = body.find("\r\n", at);
            const std::size_t size = NumberIn(std::string_view(body).substr(at, lineEnd - at), 16);
            if (size == 0)
                break;
            joined += body.substr(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        body = std::move(joined);
    }
    return true;
}

// Owns a descriptor and closes it also where an exception leaves the scope. Two owners would close
// the same number twice, hence no copies.
class Socket {
public:
    Socket()
        : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        if (fd_ < 0)
            throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    }
    explicit Socket(int fd)
        : fd_(fd)
    { }
    ~Socket() { ::close(fd_); }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

HttpResponse HttpRequest(std::uint16_t port, std::string_view method, std::string_view path, std::string_view body)
{
    const Socket connection;
    const sockaddr_in address = Loopback(port);
    if (::connect(connection.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("connect to port " + std::to_string(port) + ": " + std::strerror(errno));
    const int on = 1;
    ::setsockopt(connection.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A peer that hangs fails the request with a message, long before the
    // test's own time runs out.
    const timeval limit {kAnswerTime.count(), 0};
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string request = std::string(method) + " " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1:"
        + std::to_string(port) + "\r\nConnection: close\r\nContent-Type: application/json; charset=utf-8\r\n"
        + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    request += body;
    std::string head;
    HttpResponse response;
    try {
        SendAll(connection.fd(), request);
        if (!ReadMessage(connection.fd(), head, response.body))
            throw std::runtime_error("no answer");
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(std::string(method) + " " + std::string(path) + ": " + error.what());
    }
    // In "HTTP/1.1 200 OK" the first blank is at 8, so the three characters from 9 are the status.
    response.status = static_cast<int>(NumberIn(std::string_view(head).substr(head.find(' ') + 1, 3)));
    return response;
}

// Binding to port 0 lets the system choose, and getsockname tells its choice. The probe closes on
// return, so the port is not reserved for the caller.
std::uint16_t FreePort()
{
    const Socket probe;
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (::bind(probe.fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::getsockname(probe.fd(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw std::runtime_error(std::string("no free port: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

HttpServer::HttpServer(Handler handler)
    : handler_(std::move(handler))
    , socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        throw std::runtime_error(std::string("no server on loopback: ") + std::strerror(errno));
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer()
{
    stopping_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    {
        // With thread_ joined, no connection or thread is added any more. shutdown ends a recv
        // that waits on an unused connection, so that its thread can finish. The lock must be
        // released before the joins below, as each thread takes it in forget.
        const std::lock_guard lock(mutex_);
        for (const int connection : connections_)
            ::shutdown(connection, SHUT_RDWR);
    }
    for (std::thread &answering : answering_)
        answering.join();
    ::close(socket_);
}

void HttpServer::Serve()
{
    while (!stopping_) {
        pollfd waiting {socket_, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0 || stopping_)
            continue;
        const int accepted = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0)
            continue;
        const std::lock_guard lock(mutex_);
        connections_.insert(accepted);
        answering_.emplace_back([this, accepted] { Serve(accepted); });
    }
}

void HttpServer::Serve(int accepted)
{
    const Socket connection(accepted);
    // Runs before connection closes the descriptor: once closed, its number may be given to a new
    // connection, which a late erase would drop from the set.
    const auto forget = [this, accepted] {
        const std::lock_guard lock(mutex_);
        connections_.erase(accepted);
    };
    std::string head;
    Request request;
    bool read = false;
    try {
        read = ReadMessage(connection.fd(), head, request.body);
    } catch (const std::runtime_error &) {
        // A message that is not HTTP gets no answer.
    }
    if (!read) {
        forget();
        return;
    }
    request.method = head.substr(0, head.find(' '));
    const std::size_t pathStart = head.find(' ') + 1;
    request.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    HttpServer::Answer answer;
    try {
        // Called without mutex_, on the connection's own thread: calls may overlap, so a handler
        // must guard what it shares.
        answer = handler_(request);
    } catch (const std::exception &error) {
        answer = {"text/plain", error.what(), 500};
    }
    const std::string response = "HTTP/1.1 " + std::to_string(answer.status)
        + " OK\r\nConnection: close\r\nCache-Control: no-store\r\nContent-Type: " + answer.contentType
        + "\r\nContent-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
    try {
        SendAll(connection.fd(), response);
    } catch (const std::runtime_error &) { }
    forget();
}

} // namespace web_tests
