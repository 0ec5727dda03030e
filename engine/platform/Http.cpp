#include "engine/platform/Http.h"

#include <curl/curl.h>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace eng {

// Shared by the handle (main thread) and the job (worker). The callback is
// touched on the main thread only, so whatever it captures is also released
// there.
struct Http::Request::State {
    std::atomic<bool> cancelled{false};
    bool delivered = false;
    Callback callback;
};

struct Http::Job {
    std::string url;
    std::string tag;
    std::shared_ptr<Request::State> state;
    const std::atomic<bool>* abortAll = nullptr;
    bool tooLarge = false;
};

struct Http::Sink {
    Job* job;
    std::string* out;
};

namespace {}  // namespace

size_t Http::collect(char* data, size_t size, size_t n, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t bytes = size * n;
    if (sink->out->size() + bytes > kMaxBodyBytes) {
        sink->job->tooLarge = true;
        return 0;  // makes curl fail the transfer
    }
    sink->out->append(data, bytes);
    return bytes;
}

int Http::progress(void* user, int64_t, int64_t, int64_t, int64_t) {
    auto* job = static_cast<Job*>(user);
    return (job->state->cancelled.load() || job->abortAll->load()) ? 1 : 0;
}

void Http::Request::cancel() {
    if (!state_) return;
    state_->cancelled = true;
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
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Http::~Http() {
    shutdown();
}

Http::Request Http::get(const std::string& url, const std::string& tag, Callback callback) {
    auto state = std::make_shared<Request::State>();
    state->callback = std::move(callback);
    auto job = std::make_shared<Job>();
    job->url = url;
    job->tag = tag;
    job->state = state;
    job->abortAll = &abort_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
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
        for (auto& job : queue_) job->state->cancelled = true;
        queue_.clear();
    }
    abort_ = true;
    wake_.notify_all();
    worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
    abort_ = false;
}

void Http::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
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
        char errbuf[CURL_ERROR_SIZE] = {0};
        long long timeout = timeoutMs_.load();
        curl_easy_setopt(c, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout));
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_USERAGENT, "peakrider");
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        Sink headerSink{&job, &r.headers};
        Sink bodySink{&job, &r.body};
        curl_write_callback write = &Http::collect;
        curl_xferinfo_callback info = [](void* u, curl_off_t a, curl_off_t b, curl_off_t c2, curl_off_t d) {
            return Http::progress(u, a, b, c2, d);
        };
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, write);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &headerSink);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &bodySink);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, info);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &job);
        CURLcode rc = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.statusCode);
        curl_easy_cleanup(c);
        if (rc == CURLE_ABORTED_BY_CALLBACK) return;  // cancelled or shutting down: nobody to tell
        if (rc == CURLE_OK) {
            r.succeeded = true;
        } else {
            r.error = job.tooLarge ? "answer larger than " + std::to_string(kMaxBodyBytes) + " bytes"
                                   : std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        }
    }
    if (!r.succeeded) logWarn("GET " + job.url + " failed: " + r.error);
    MainThreadQueue::instance().post([state = job.state, r = std::move(r)] {
        if (state->cancelled || state->delivered) return;
        state->delivered = true;
        Callback cb = std::move(state->callback);
        state->callback = nullptr;
        if (cb) cb(r);
    });
}

}  // namespace eng
