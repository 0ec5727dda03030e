/*
 * Serves one connection at a time on a background thread: accept, read the request headers, count
 * the request, wait while held, send the stored bytes, close. A held answer or an endless body
 * therefore keeps later clients waiting and uncounted. The flags are atomic because the test
 * changes them while the thread runs.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace testkit {

namespace {

int bindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one, and getsockname then tells
    // which.
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::string answer) : answer_(std::move(answer)) {
    listen_ = bindLoopback(port_);
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns.
    listen(listen_, 16);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The thread uses listen_ until it is joined, so the socket is closed last. The 20 ms poll
    // limit lets an idle thread notice stop_.
    stop_ = true;
    thread_.join();
    close(listen_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackHttpServer::answer(int status, const std::string& date) {
    std::string a = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Other") + "\r\n";
    if (!date.empty()) a += "Date: " + date + "\r\n";
    return a + "Content-Length: 2\r\nConnection: close\r\n\r\nok";
}

int LoopbackHttpServer::closedPort() {
    int port = 0;
    close(bindLoopback(port));
    return port;
}

void LoopbackHttpServer::serve() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        ++requests_;
        while (held_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        if (endless_) streamUntilHangUp(fd);
        close(fd);
    }
}

void LoopbackHttpServer::streamUntilHangUp(int fd) {
    const std::string chunk(16 << 10, 'x');
    while (!stop_) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        // Without MSG_DONTWAIT a client that stops reading could block the thread beyond the reach
        // of stop_. MSG_NOSIGNAL turns a hang-up into an error code instead of a signal that would
        // end the test program.
        ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            hungUp_ = true;
            return;
        }
    }
}

}  // namespace testkit
