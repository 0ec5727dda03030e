#pragma once
// Asynchronous HTTP GET on one worker thread (libcurl). Answers are handed to
// the main thread through MainThreadQueue, so callbacks run during a tick.
//
// get() returns a Request handle: the requester keeps it as a member, and
// when the requester goes away the handle's destructor cancels the request,
// so a late answer is dropped instead of reaching a dead object.
//
// https:// is always spoken with the certificate and the host name checked;
// nothing turns that off. Plain http:// goes only to this machine (a local
// test server); any other plain address is refused before anything is sent.
// Redirects are not followed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

struct HttpResponse {
    std::string tag;
    std::string url;
    // True when a complete answer arrived, whatever its status code.
    bool succeeded = false;
    long statusCode = 0;
    // The header block exactly as received (status line included).
    std::string headers;
    std::string body;
    // Why it failed ("" when succeeded).
    std::string error;
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Cancels its request when destroyed or reset; movable, not copyable.
    class Request {
    public:
        Request() = default;
        ~Request() { cancel(); }
        Request(Request&&) noexcept = default;
        Request& operator=(Request&& o) noexcept {
            if (this != &o) {
                cancel();
                state_ = std::move(o.state_);
            }
            return *this;
        }
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

        // The callback will not run after this (main thread).
        void cancel();
        // True until the callback has run or the request was cancelled.
        bool pending() const;

    private:
        friend class Http;
        struct State;
        explicit Request(std::shared_ptr<State> s) : state_(std::move(s)) {}
        std::shared_ptr<State> state_;
    };

    static Http& instance();
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Largest body kept unless a request asks for less; a longer answer
    // fails rather than filling memory.
    static constexpr size_t kMaxBodyBytes = 4u << 20;
    // Largest header block kept, whatever the request.
    static constexpr size_t kMaxHeaderBytes = 64u << 10;

    struct Options {
        // Zero: the service's timeout; otherwise the shorter of the two.
        std::chrono::milliseconds timeout{0};
        // Clamped to kMaxBodyBytes.
        size_t maxBodyBytes = kMaxBodyBytes;
    };

    // Queues a GET. The callback runs on the main thread exactly once, unless
    // the Request is cancelled first; a refused address is answered as a
    // failure whose error says why.
    [[nodiscard]] Request get(const std::string& url, const std::string& tag, Callback callback);
    [[nodiscard]] Request get(const std::string& url, const std::string& tag, Callback callback,
                              const Options& options);

    // Whole-request timeout; 10 s unless changed (tests shorten it).
    void setTimeout(std::chrono::milliseconds t) { timeoutMs_ = t.count(); }

    // Why `url` would be refused, "" when it would be fetched: it must be an
    // https:// address, or an http:// one whose host is a loopback address
    // (127.0.0.0/8, ::1) or "localhost".
    static std::string refusalFor(const std::string& url);

    // What one transfer is set up with; perform() applies exactly this, so a
    // test can see that no combination of options weakens it.
    struct TransferSettings {
        long verifyPeer = 1;
        long verifyHost = 2;
        long followRedirects = 0;
        const char* protocols = "http,https";
        const char* redirectProtocols = "https";
        long long timeoutMs = 0;
        size_t maxBodyBytes = 0;
        size_t maxHeaderBytes = kMaxHeaderBytes;
        // Loopback addresses never go through a proxy from the environment.
        bool bypassProxy = false;
    };
    static TransferSettings transferSettings(const std::string& url, const Options& options,
                                             long long serviceTimeoutMs);

    // Aborts the transfer in progress, drops queued ones (their callbacks
    // never run) and joins the worker. A later get() starts a new worker.
    void shutdown();

private:
    struct Job;
    struct Sink;
    static void deliver(std::shared_ptr<Request::State> state, HttpResponse r);
    static size_t collect(char* data, size_t size, size_t n, void* user);
    static int progress(void* user, int64_t, int64_t, int64_t, int64_t);
    void workerLoop();
    void perform(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::thread worker_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::atomic<long long> timeoutMs_{10000};
};

}  // namespace eng
