/*
 * Runs downloads on worker threads and completes their requests on the main thread. request()
 * records a job in sent and queues it; a worker takes it, runs the transfer and moves it to
 * finished; update() moves the outcome into the request and drops the job from sent. The mutex
 * guards queued and finished, while sent and the requests themselves belong to the main thread and
 * need no lock. Stopping is final: stop() ends the requests still out, and later ones come back
 * already cancelled.
 */
#include "platform/sdk/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace lr {

namespace {

constexpr const char* kObjectName = "HttpClient";
// Enough for the few downloads a screen starts at once; a slow one does not hold up the rest.
constexpr size_t kWorkers = 2;

void initCurlOnce() {
  // libcurl's global setup has to be complete before a transfer starts, so request() calls this
  // before it starts a worker.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer as the worker sees it; the main thread copies the outcome into the request.
struct Job {
  std::shared_ptr<HttpRequest> request;  // touched on the main thread only
  std::string url;
  HttpLimits limits;
  std::string body;
  std::string error;
  long status = 0;
  bool overCap = false;
};

struct Transfer {
  Job* job;
  const std::atomic<bool>* cancel;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  Job& job = *static_cast<Job*>(user);
  const size_t n = size * count;
  // Checked before appending, so the body stays within the cap even when the server announces no
  // length. With a cap of 10 and 8 bytes held, a block of 3 is refused whole.
  if (job.body.size() + n > job.limits.maxBodyBytes) {
    job.overCap = true;
    return 0;  // curl ends the transfer with a write error
  }
  job.body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes curl abort, which is how stop() ends a running transfer early.
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

void perform(Job& job, const std::atomic<bool>& cancel) {
  if (!isHttpUrl(job.url)) {
    job.error = "not an http or https address: \"" + job.url.substr(0, 80) + "\"";
    return;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    job.error = "could not start a transfer";
    return;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(job.limits.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM, safe on threads
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Longroad");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
  // curl calls the progress function only while NOPROGRESS is 0. Without this a running transfer
  // would not notice stopping, and stop() would wait in join() until it ended by itself.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));

  const CURLcode code = curl_easy_perform(curl);
  // Read before the cleanup frees the handle, and on failure too, so a 404 ends with an error text
  // and status 404.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.status);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return;
  job.body.clear();
  // The cap shows up in two ways: curl refuses a body whose announced length is too large, or
  // onBody stops the transfer, which curl reports as a write error. overCap tells that case from
  // other write errors.
  if (job.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    job.error = "the answer is larger than " + std::to_string(job.limits.maxBodyBytes) + " bytes";
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    job.error = "cancelled";
  } else {
    job.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
  }
}

}  // namespace

struct HttpClient::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Job>> queued;
  std::vector<std::shared_ptr<Job>> finished;
  std::vector<std::shared_ptr<Job>> sent;  // every job not yet handed back (main thread)
  std::vector<std::thread> workers;
  std::atomic<bool> stopping{false};

  void work() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping.load() || !queued.empty(); });
        if (stopping.load()) return;
        job = std::move(queued.front());
        queued.pop_front();
      }
      perform(*job, stopping);
      std::lock_guard lock(mutex);
      finished.push_back(std::move(job));
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      // Set under the mutex so that a worker between testing the condition and going to sleep
      // cannot miss the wake-up.
      stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers) t.join();
    workers.clear();
    // An answer that is finished but not yet taken by update() ends as cancelled too. A second
    // call finds the lists empty, so onDestroy() and the destructor can both call stop().
    for (auto& job : sent) {
      if (job->request->isDone()) continue;
      job->request->error_ = "cancelled";
      job->request->complete();
    }
    sent.clear();
    queued.clear();
    finished.clear();
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { impl_->stop(); }

HttpClient& HttpClient::get(World& world) {
  for (GameObject* root : world.persistentScene().roots())
    if (auto* client = root->getComponent<HttpClient>()) return *client;
  GameObject& holder = world.createObject(kObjectName);
  world.dontDestroyOnLoad(holder);
  return holder.addComponent<HttpClient>();
}

std::shared_ptr<HttpRequest> HttpClient::request(std::string url, HttpLimits limits) {
  auto request = std::make_shared<HttpRequest>(url);
  if (impl_->stopping.load()) {
    request->error_ = "cancelled";
    request->complete();
    return request;
  }
  initCurlOnce();
  auto job = std::make_shared<Job>();
  job->request = request;
  job->url = std::move(url);
  job->limits = limits;
  impl_->sent.push_back(job);
  {
    std::lock_guard lock(impl_->mutex);
    impl_->queued.push_back(job);
    // The first two requests start a worker each; from the third on, jobs wait in the queue for a
    // free one.
    if (impl_->workers.size() < kWorkers)
      impl_->workers.emplace_back([impl = impl_.get()] { impl->work(); });
  }
  impl_->wake.notify_one();
  return request;
}

std::shared_ptr<HttpRequest> HttpClient::request(std::string url, HttpKind kind) {
  return request(std::move(url), limits(kind));
}

const HttpLimits& HttpClient::limits(HttpKind kind) const {
  return kind == HttpKind::Icon ? iconLimits_ : descriptorLimits_;
}

// Each job carries its own copy of the limits, so a change applies to later requests only.
void HttpClient::setLimits(HttpKind kind, HttpLimits limits) {
  (kind == HttpKind::Icon ? iconLimits_ : descriptorLimits_) = limits;
}

size_t HttpClient::pending() const { return impl_->sent.size(); }

void HttpClient::update() {
  std::vector<std::shared_ptr<Job>> done;
  {
    std::lock_guard lock(impl_->mutex);
    // Swapping the list out frees the lock before requests complete, so a request() made from
    // there would not deadlock.
    done.swap(impl_->finished);
  }
  for (auto& job : done) {
    HttpRequest& r = *job->request;
    r.body_ = std::move(job->body);
    r.error_ = std::move(job->error);
    r.status_ = job->status;
    r.complete();
    std::erase(impl_->sent, job);
  }
}

void HttpClient::onDestroy() { impl_->stop(); }

}  // namespace lr
