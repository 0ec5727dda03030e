#pragma once
// A one-answer HTTP server on 127.0.0.1 for tests: every request gets the
// same raw bytes. It can hold its answers until released, to test answers
// that arrive after their requester has gone, and it can follow the answer
// with a body that never ends, to test a client's size limit.
#include <atomic>
#include <string>
#include <thread>

namespace testkit {

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(std::string answer);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::string url(const std::string& path = "/") const;
    // Answers wait until release().
    void hold() { held_ = true; }
    void release() { held_ = false; }
    // Requests read so far (counted before the answer goes out).
    int requests() const { return requests_; }
    // After the answer, body bytes keep coming until the client hangs up.
    void streamEndlessBody() { endless_ = true; }
    // Whether a client hung up on an endless body.
    bool clientHungUp() const { return hungUp_; }

    // "HTTP/1.1 <status>" with the given Date field ("" for none) and a short body.
    static std::string answer(int status, const std::string& date);
    // A loopback port with nothing listening on it.
    static int closedPort();

private:
    void serve();
    void streamUntilHangUp(int fd);

    std::string answer_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::atomic<int> requests_{0};
    std::atomic<bool> endless_{false};
    std::atomic<bool> hungUp_{false};
    std::thread thread_;
};

}  // namespace testkit
