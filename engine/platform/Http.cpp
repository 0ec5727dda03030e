/*
 * Fetches web addresses on one worker thread and hands the answers back on the main thread. get()
 * checks the address and queues a Job; workerLoop() takes jobs in order, perform() runs the curl
 * transfer, and deliver() posts the result to MainThreadQueue, where the callback runs. The handle
 * and the job share a State, whose atomic `cancelled` flag is how the main thread tells the worker
 * to stop. Queue, worker and stop flag are guarded by mutex_, which is not held during a transfer.
 */
#include "engine/platform/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace eng {

// Shared by the handle (main thread) and the job (worker). The callback is
// touched on the main thread only, so whatever it captures is also released
// there.
struct Http::Request::State {
    std::atomic<bool> cancelled{false};
    // Read and written on the main thread only, so unlike `cancelled` it needs no atomic.
    bool delivered = false;
    Callback callback;
};

struct Http::Job {
    std::string url;
    std::string tag;
    Options options;
    std::shared_ptr<Request::State> state;
    // Points at the service's own abort_ flag, so one store stops whichever transfer is running.
    const std::atomic<bool>* abortAll = nullptr;
    // What overflowed ("" while nothing did).
    std::string tooLarge;
};

// The target of one collect() stream. Headers and body each have their own, with a separate limit,
// and `what` begins the message when that limit is passed.
struct Http::Sink {
    Job* job;
    std::string* out;
    size_t limit;
    const char* what;
};

namespace {

struct UrlParts {
    std::string scheme, host;
    bool ok = false;
};

// Uses curl's own parser, so the host that is checked is the host the transfer will see. Without a
// scheme the address does not parse and `ok` stays false.
UrlParts splitUrl(const std::string& url) {
    UrlParts p;
    CURLU* u = curl_url();
    if (!u) return p;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        p.scheme = scheme;
        p.host = host;
        p.ok = true;
    }
    // Both pointers start as null, so they can be freed even when parsing stopped halfway.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return p;
}

bool isLoopbackHost(std::string host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    // In a web address an IPv6 host stands in brackets, which inet_pton does not accept: "[::1]"
    // is tested as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

std::string Http::refusalFor(const std::string& url) {
    UrlParts p = splitUrl(url);
    if (!p.ok || p.host.empty()) return "'" + url + "' is not a web address with a host";
    if (p.scheme == "https") return "";
    if (p.scheme != "http") return "'" + url + "': only https:// (or http:// to this machine) is fetched";
    if (isLoopbackHost(p.host)) return "";
    return "'" + url + "': plain http:// is refused for host " + p.host +
           " (only 127.0.0.0/8, ::1 and localhost may be reached without TLS); use https://";
}

Http::TransferSettings Http::transferSettings(const std::string& url, const Options& options,
                                              long long serviceTimeoutMs) {
    TransferSettings t;
    long long ms = options.timeout.count();
    // A request can shorten the service's timeout but not extend it. With 10000 ms for the
    // service, 3000 stays 3000, 60000 becomes 10000, and 0 or less means 10000.
    t.timeoutMs = ms > 0 ? std::min(ms, serviceTimeoutMs) : serviceTimeoutMs;
    t.maxBodyBytes = std::min(options.maxBodyBytes, kMaxBodyBytes);
    UrlParts p = splitUrl(url);
    // Through a proxy, a loopback address would mean the proxy's machine and not this one.
    t.bypassProxy = p.ok && isLoopbackHost(p.host);
    return t;
}

size_t Http::collect(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t bytes = size * n;
    // The limit itself may be reached: with a limit of 100 and 90 bytes held, a piece of 10 is
    // taken and one of 11 is refused whole.
    if (sink->out->size() + bytes > sink->limit) {
        sink->job->tooLarge =
            std::string(sink->what) + " larger than " + std::to_string(sink->limit) + " bytes";
        return 0;  // makes curl fail the transfer
    }
    sink->out->append(data, bytes);
    return bytes;
}

// curl calls this repeatedly during a transfer. A result of 1 ends it with
// CURLE_ABORTED_BY_CALLBACK, which perform() drops without an answer.
int Http::progress(void* user, int64_t, int64_t, int64_t, int64_t) {
    auto* job = static_cast<Job*>(user);
    return (job->state->cancelled.load() || job->abortAll->load()) ? 1 : 0;
}

void Http::Request::cancel() {
    if (!state_) return;
    state_->cancelled = true;
    // Clearing the callback here releases its captures on the main thread. The worker may still
    // hold the State through its job, so dropping the handle does not free it too early.
    state_->callback = nullptr;
    state_.reset();
}

bool Http::Request::pending() const {
    return state_ && !state_->cancelled && !state_->delivered;
}

Http& Http::instance() {
    static Http h;
    return h;
}

Http::Http() {
    // Answers are posted to the queue up to shutdown, so it must outlive us.
    MainThreadQueue::instance();
    static std::once_flag once;
    // curl's global setup has to be done before any transfer, and once is enough for the process.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Http::~Http() {
    shutdown();
}

Http::Request Http::get(const std::string& url, const std::string& tag, Callback callback) {
    return get(url, tag, std::move(callback), Options{});
}

Http::Request Http::get(const std::string& url, const std::string& tag, Callback callback,
                        const Options& options) {
    auto state = std::make_shared<Request::State>();
    state->callback = std::move(callback);
    std::string refusal = refusalFor(url);
    if (!refusal.empty()) {
        // Answered like any failure, on a later drain, so callers see one path.
        HttpResponse r;
        r.tag = tag;
        r.url = url;
        r.error = refusal;
        logWarn("GET refused: " + refusal);
        deliver(state, std::move(r));
        return Request(std::move(state));
    }
    auto job = std::make_shared<Job>();
    job->url = url;
    job->tag = tag;
    job->options = options;
    job->state = state;
    job->abortAll = &abort_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        // The worker starts with the first accepted request. After shutdown() has joined it, it is
        // no longer joinable, so a later get() starts a new one.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
    return Request(std::move(state));
}

void Http::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
        // Jobs that were still waiting are marked as cancelled, so their handles stop being
        // pending and their callbacks are not called.
        for (auto& job : queue_) job->state->cancelled = true;
        queue_.clear();
    }
    abort_ = true;
    wake_.notify_all();
    // The join has to happen without the lock, because the worker needs mutex_ to wake up and see
    // stopping_.
    worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Both flags are reset so that requests made after this are served again.
    stopping_ = false;
    abort_ = false;
}

void Http::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping comes before queued work, so a shutdown does not wait for the rest of the
            // queue.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // The lock is already released here, so get() does not block while a transfer runs.
        if (!job->state->cancelled) perform(*job);
    }
}

void Http::perform(Job& job) {
    HttpResponse r;
    r.tag = job.tag;
    r.url = job.url;
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "cannot start a transfer";
    } else {
        // curl writes into this buffer during the transfer, so it has to live until the handle is
        // cleaned up.
        char errbuf[CURL_ERROR_SIZE] = {0};
        const TransferSettings t = transferSettings(job.url, job.options, timeoutMs_.load());
        curl_easy_setopt(c, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        // Without this curl may use signals for timeouts, which does not go well with threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(t.timeoutMs));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.timeoutMs));
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, t.protocols);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, t.redirectProtocols);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, t.followRedirects);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, t.verifyPeer);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, t.verifyHost);
        // This limit works on the length the server announces. An answer that announces none is
        // stopped by collect() as the bytes arrive.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBodyBytes));
        if (t.bypassProxy) curl_easy_setopt(c, CURLOPT_PROXY, "");
        curl_easy_setopt(c, CURLOPT_USERAGENT, "peakrider");
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        Sink headerSink{&job, &r.headers, t.maxHeaderBytes, "header block"};
        Sink bodySink{&job, &r.body, t.maxBodyBytes, "answer"};
        curl_write_callback write = &Http::collect;
        curl_xferinfo_callback info = [](void* u, curl_off_t a, curl_off_t b, curl_off_t c2, curl_off_t d) {
            return Http::progress(u, a, b, c2, d);
        };
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, write);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &headerSink);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &bodySink);
        // curl calls the progress callback only when this is 0; otherwise cancelling would not
        // reach a running transfer.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, info);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &job);
        CURLcode rc = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.statusCode);
        curl_easy_cleanup(c);
        if (rc == CURLE_ABORTED_BY_CALLBACK) return;  // cancelled or shutting down: nobody to tell
        // Success means that the transfer completed. A status such as 404 also ends up here, so
        // callers have to look at statusCode.
        if (rc == CURLE_OK) {
            r.succeeded = true;
        } else {
            // A refusal by collect() reaches curl as a plain write error, so the stored reason is
            // preferred because it names the limit.
            if (!job.tooLarge.empty())
                r.error = job.tooLarge;
            else if (rc == CURLE_FILESIZE_EXCEEDED)
                r.error = "answer larger than " + std::to_string(t.maxBodyBytes) + " bytes";
            else
                r.error = std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        }
    }
    if (!r.succeeded) logWarn("GET " + job.url + " failed: " + r.error);
    deliver(job.state, std::move(r));
}

void Http::deliver(std::shared_ptr<Request::State> state, HttpResponse r) {
    MainThreadQueue::instance().post([state = std::move(state), r = std::move(r)] {
        // The request may have been cancelled between the post and this drain, so the flag is
        // tested again.
        if (state->cancelled || state->delivered) return;
        state->delivered = true;
        // The callback is moved out before it runs, so it may cancel its own request without
        // destroying itself. Its captures are released here, on the main thread, when the call is
        // over.
        Callback cb = std::move(state->callback);
        state->callback = nullptr;
        if (cb) cb(r);
    });
}

}  // namespace eng
