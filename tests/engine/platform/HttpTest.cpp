/*
 * Runs the Http service against a small real server on the loopback address and checks how
 * answers, failures, timeouts and size limits reach the caller. Http::get() returns a Request
 * handle at once, and the callback runs later, when the test thread drains MainThreadQueue through
 * pumpUntil(). Destroying the handle cancels the callback, so a test that expects an answer holds
 * on to it while waiting. Since callbacks run on the test's own thread, the locals they write need
 * no lock. The rules for addresses and transfer settings are also tested directly, through
 * refusalFor() and transferSettings().
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <optional>
#include <ostream>

#include "engine/platform/Http.h"
#include "tests/engine/platform/PlatformTestUtil.h"

using eng::Http;
using eng::HttpResponse;
using platform_test::pumpUntil;

namespace {

// A one-file HTTP server on 127.0.0.1 that answers by path.
class TestServer {
public:
    TestServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, so servers do not collide; getsockname() below
        // finds out which one url() must name.
        addr.sin_port = 0;
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 16);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when listen_ and port_ are final. A client that connects before the thread
        // first polls waits in the listen backlog.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TestServer() {
        // The order matters. Setting stop_ ends the accept loop after at most one poll and
        // releases handlers held in waitFor(). The acceptor is joined before handlers_ is walked,
        // because it is the thread that adds to it. The socket is closed once no thread uses it.
        stop_ = true;
        acceptor_.join();
        for (auto& t : handlers_) t.join();
        close(listen_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    // Lets the held answer of "/held" go out.
    void release() { released_ = true; }
    int answered() const { return answered_; }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit makes the loop look at stop_ again when no client comes; a bare
            // accept() could block and hang the destructor.
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listen_, nullptr, nullptr);
            // A thread for each connection, so an answer being held does not delay the others. fd
            // is captured by value because the local is gone after this round.
            if (fd >= 0) handlers_.emplace_back([this, fd] { serve(fd); });
        }
    }
    // Polls every 10 ms, up to 1000 times, so a flag that is never set holds a handler for about
    // ten seconds at most. Destroying the server ends the wait early.
    void waitFor(const std::atomic<bool>& flag) {
        for (int i = 0; i < 1000 && !flag && !stop_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Serves one connection: reads the request head, picks an answer by path, sends it and closes.
    // The client may have hung up while its answer was held; MSG_NOSIGNAL then makes send() return
    // an error instead of raising SIGPIPE, which would end the test process.
    void serve(int fd) {
        std::string req;
        char buf[1024];
        // The head may arrive in several pieces, so bytes are gathered until the blank line that
        // ends it. The requests here have no body to read.
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
            // Without this the server could wait for a blank line that never comes while the
            // client waits for a reply.
            if (!std::isalpha(static_cast<unsigned char>(req[0]))) break;  // not HTTP (a TLS hello)
        }
        size_t sp = req.find(' ');
        // For "GET /ok HTTP/1.1" sp is 3 and the next space is at 7, so 7 - 3 - 1 = 3 characters
        // from index 4 give "/ok".
        std::string path = sp == std::string::npos ? "" : req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
        std::string answer;
        if (path == "/ok" || path == "/held") {
            if (path == "/held") waitFor(released_);
            // The body is exactly 5 bytes; the body limit test depends on that number.
            answer =
                "HTTP/1.1 200 OK\r\nDate: Mon, 01 Feb 2027 00:15:00 GMT\r\nContent-Length: 5\r\n"
                "Connection: close\r\n\r\nhello";
        } else if (path == "/missing") {
            answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
        } else if (path == "/slow") {
            // The flag is stop_ itself, so this answer is held until the server is destroyed or
            // the ten seconds run out.
            waitFor(stop_);
            answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        } else if (path == "/garbage") {
            // The length of 44 keeps the NUL and all that follows it; as a C string the answer
            // would end after 12 bytes.
            answer = std::string("\x01\x7f\xfe garbage \0 block\r\nno: colon: here\r\n\r\nbody", 44);
        }
        // "/drop" and anything unknown: close without a word.
        if (!answer.empty()) send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        // Raised after the send, so whoever sees the count rise knows this connection has been
        // dealt with. Connections closed without an answer count too.
        ++answered_;
        close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test thread sets the flags and reads the counter while server threads use
    // them.
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<int> answered_{0};
    std::thread acceptor_;
    // Filled by the acceptor thread and read by the destructor after joining that thread, so it
    // needs no lock.
    std::vector<std::thread> handlers_;
};

// A server path and what the callback should receive for it. inHeaders need only occur somewhere
// in the headers, while body must match in full.
struct Case {
    const char* name;
    const char* path;
    bool succeeded;
    long status;
    const char* inHeaders;
    const char* body;
};
// Test names say which case ran; gtest would print raw bytes otherwise.
inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HttpCases : public ::testing::TestWithParam<Case> {};

TEST_P(HttpCases, AnswerArrivesOnTheMainThreadWithItsParts) {
    const Case& c = GetParam();
    // Declared before http and so destroyed after it: the server outlives the client that talks to
    // it.
    TestServer server;
    Http http;
    // Far shorter than the server's hold on /slow, so that case ends by the client's timeout; the
    // other paths reply without waiting.
    http.setTimeout(std::chrono::milliseconds(400));
    std::optional<HttpResponse> got;
    std::thread::id callbackThread;
    int calls = 0;
    // The handle must be kept. If the result were ignored, the Request would be destroyed at once
    // and the callback would not run.
    auto req = http.get(server.url(c.path), "Get test", [&](const HttpResponse& r) {
        got = r;
        callbackThread = std::this_thread::get_id();
        ++calls;
    });
    // Nothing runs until the main thread drains the queue.
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(req.pending());
    EXPECT_EQ(got->tag, "Get test");
    // succeeded tells whether an HTTP answer arrived, not whether the server was content: the 404
    // case counts as a success with its status and body.
    EXPECT_EQ(got->succeeded, c.succeeded) << got->error;
    EXPECT_EQ(got->statusCode, c.status);
    EXPECT_NE(got->headers.find(c.inHeaders), std::string::npos) << got->headers;
    EXPECT_EQ(got->body, c.body);
    EXPECT_EQ(got->error.empty(), c.succeeded) << got->error;
    // The condition never holds, so this drains for another 50 ms to catch a second callback.
    pumpUntil([] { return false; }, 0.05);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Server, HttpCases,
    ::testing::Values(Case{"Ok", "/ok", true, 200, "Date: Mon, 01 Feb 2027 00:15:00 GMT", "hello"},
                      Case{"NotFound", "/missing", true, 404, "HTTP/1.1 404", "not found"},
                      Case{"SlowPastTimeout", "/slow", false, 0, "", ""},
                      Case{"DroppedConnection", "/drop", false, 0, "", ""},
                      Case{"GarbageHeaders", "/garbage", false, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Http, TimeoutIsReportedAsSuch) {
    TestServer server;
    Http http;
    http.setTimeout(std::chrono::milliseconds(200));
    std::string error;
    bool done = false;
    auto req = http.get(server.url("/slow"), "t", [&](const HttpResponse& r) {
        error = r.error;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_NE(error.find("timed out"), std::string::npos) << error;
}

TEST(Http, AnswerForADestroyedRequesterIsDropped) {
    TestServer server;
    Http http;
    int calls = 0;
    // Destroyed while the server still holds the answer.
    {
        auto req = http.get(server.url("/held"), "a", [&](const HttpResponse&) { ++calls; });
    }
    // Destroyed after the answer is already waiting in the main-thread queue.
    std::optional<Http::Request> late =
        http.get(server.url("/ok"), "b", [&](const HttpResponse&) { ++calls; });
    server.release();
    // Wait without draining, so the answer stays queued.
    for (int i = 0; i < 5000 && eng::MainThreadQueue::instance().pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Proves that an answer is waiting in the queue. Otherwise late.reset() might only repeat the
    // case above, where the handle goes before the answer comes.
    ASSERT_GT(eng::MainThreadQueue::instance().pending(), 0u);
    late.reset();
    pumpUntil([&] { return server.answered() >= 1; });
    // Another 100 ms of draining, in which a callback that should have been dropped would show up
    // in calls.
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(calls, 0);
}

TEST(Http, MovedHandleKeepsTheRequestAlive) {
    TestServer server;
    Http http;
    int calls = 0;
    Http::Request kept;
    {
        auto req = http.get(server.url("/ok"), "m", [&](const HttpResponse&) { ++calls; });
        // After the move, req is destroyed at the end of the block without owning the request, so
        // only kept decides whether the callback may run.
        kept = std::move(req);
    }
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
}

TEST(Http, ShutdownAbortsTheTransferAndDropsTheRest) {
    TestServer server;
    Http http;
    int calls = 0;
    auto slow = http.get(server.url("/slow"), "s", [&](const HttpResponse&) { ++calls; });
    auto queued = http.get(server.url("/ok"), "q", [&](const HttpResponse&) { ++calls; });
    // Gives the first transfer time to get going, so that shutdown() has something to abort.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    http.shutdown();  // must not wait for the 10-second timeout
    pumpUntil([] { return false; }, 0.05);
    // Both handles are still alive here, so it is shutdown() and not a destroyed handle that
    // silences the callbacks.
    EXPECT_EQ(calls, 0);
    // The service starts again on the next request.
    auto again = http.get(server.url("/ok"), "again", [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
}

TEST(Http, OnlyHttpAndVerifiedHttpsAreSpoken) {
    TestServer server;
    Http http;
    http.setTimeout(std::chrono::milliseconds(2000));
    std::vector<HttpResponse> answers;
    // Holds the handles until both answers are in. Growing the vector may move them, which keeps a
    // request alive, as the test of moved handles shows.
    std::vector<Http::Request> reqs;
    // TLS to a plain-text server fails: no answer, whatever it sends.
    reqs.push_back(http.get("https://127.0.0.1:" + std::to_string(server.port()) + "/ok", "tls",
                            [&](const HttpResponse& r) { answers.push_back(r); }));
    reqs.push_back(
        http.get("file:///etc/hostname", "file", [&](const HttpResponse& r) { answers.push_back(r); }));
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    for (const auto& a : answers) {
        EXPECT_FALSE(a.succeeded) << a.tag;
        EXPECT_TRUE(a.body.empty()) << a.tag;
        EXPECT_FALSE(a.error.empty()) << a.tag;
    }
}

TEST(Http, PlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://www.example.com/", true},
        {"https://93.184.216.34:8443/x", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.45.6.7/", true},
        {"http://localhost:1/", true},
        {"http://LocalHost/", true},
        {"http://[::1]:8080/", true},
        {"http://example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:8.8.8.8]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/hostname", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // An empty result means the address is allowed; otherwise it holds the reason for the
        // refusal.
        std::string why = Http::refusalFor(c.url);
        EXPECT_EQ(why.empty(), c.allowed) << c.url << ": " << why;
    }
    EXPECT_NE(Http::refusalFor("http://example.com/").find("use https://"), std::string::npos);
}

TEST(Http, ARefusedAddressIsAnsweredAsAFailureOnTheMainThread) {
    Http http;
    std::optional<HttpResponse> got;
    int calls = 0;
    auto req = http.get("http://example.com/", "Get test", [&](const HttpResponse& r) {
        got = r;
        ++calls;
    });
    // The refusal travels through the main-thread queue like a real answer, so a caller can finish
    // storing the handle before its callback runs.
    EXPECT_EQ(calls, 0) << "never from inside get()";
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->tag, "Get test");
    EXPECT_NE(got->error.find("plain http:// is refused for host example.com"), std::string::npos)
        << got->error;
    pumpUntil([] { return false; }, 0.05);
    EXPECT_EQ(calls, 1);
}

TEST(Http, NoOptionWeakensTheTransfer) {
    // The defaults, then requests for less than the service allows, for more than it allows, and
    // for a negative timeout.
    const std::vector<Http::Options> options = {
        {},
        {std::chrono::milliseconds(1), 0},
        {std::chrono::milliseconds(60000), Http::kMaxBodyBytes * 4},
        {std::chrono::milliseconds(-5), 1},
    };
    for (const char* url : {"https://www.example.com/", "http://127.0.0.1/"}) {
        for (const Http::Options& o : options) {
            Http::TransferSettings t = Http::transferSettings(url, o, 10000);
            EXPECT_EQ(t.verifyPeer, 1L) << url;
            EXPECT_EQ(t.verifyHost, 2L) << url;
            EXPECT_EQ(t.followRedirects, 0L) << url;
            EXPECT_STREQ(t.redirectProtocols, "https");
            EXPECT_STREQ(t.protocols, "http,https");
            EXPECT_LE(t.maxBodyBytes, Http::kMaxBodyBytes);
            EXPECT_EQ(t.maxBodyBytes, std::min(o.maxBodyBytes, Http::kMaxBodyBytes));
            // A request may shorten the service's timeout, never lengthen it.
            long long asked = o.timeout.count();
            // With the service's limit at 10000 ms, asking for 1 gives 1, asking for 60000 gives
            // 10000, and -5 counts as no wish and gives 10000.
            EXPECT_EQ(t.timeoutMs, asked > 0 ? std::min(asked, 10000LL) : 10000LL);
            // rfind() with position 0 only tests whether the text starts with the prefix, so the
            // proxy is expected to be skipped for the loopback address and not for the https one.
            EXPECT_EQ(t.bypassProxy, std::string(url).rfind("http://127", 0) == 0) << url;
        }
    }
}

TEST(Http, PerRequestBodyLimitAndTimeout) {
    TestServer server;
    Http http;  // the service keeps its 10-second timeout
    struct Case {
        const char* path;
        Http::Options options;
        bool succeeded;
        const char* error;
    };
    // The limit is inclusive: the 5-byte body passes with a limit of 5 and fails with 4. A timeout
    // of 0 leaves the service's own in force.
    const std::vector<Case> cases = {
        {"/ok", {std::chrono::milliseconds(0), 5}, true, ""},
        {"/ok", {std::chrono::milliseconds(0), 4}, false, "larger than 4 bytes"},
        {"/slow", {std::chrono::milliseconds(150), Http::kMaxBodyBytes}, false, "timed out"},
    };
    for (const Case& c : cases) {
        std::optional<HttpResponse> got;
        // Declared after got and so destroyed before it, which cancels the callback before the
        // variable it writes to is gone.
        auto req = http.get(
            server.url(c.path), "limit", [&](const HttpResponse& r) { got = r; }, c.options);
        // Well inside the service's own timeout: only the request's can end /slow.
        ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }, 5.0)) << c.path;
        EXPECT_EQ(got->succeeded, c.succeeded) << c.path << " " << got->error;
        EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
    }
}

}  // namespace
