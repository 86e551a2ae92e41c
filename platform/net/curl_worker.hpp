#pragma once
// HttpClient's worker natively: libcurl's multi interface on a thread of its own. Only
// http_client.cpp includes it; the web build's worker is fetch_worker.hpp.
#include <SDL_thread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/curl_api.hpp"
#include "platform/net/http_client.hpp"
#include "platform/net/picture_decode.hpp"

namespace rc {

// The worker thread and everything it touches. Only the three queues and ready_multi are shared,
// under mutex.
struct HttpClient::Worker {
  struct Job {
    std::uint64_t id = 0;
    Kind kind = Kind::Text;
    std::string url;
    bool post = false;
    std::string body;
  };
  struct Transfer {
    std::uint64_t id = 0;
    Kind kind = Kind::Text;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string data;
    std::string status_line;
    std::size_t cap = 0;
    bool capped = false;
    char errbuf[CURL_ERROR_SIZE] = {};
  };

  explicit Worker(HttpClientOptions o) : options(std::move(o)), started(!options.wait_for_start) {
    jobs.reserve(kQueueRoom);
    cancels.reserve(kQueueRoom);
    make_slots(jobs);
    thread = std::thread([this] {
      run();
      // SDL_image reports a picture it cannot decode through SDL_SetError, which keeps the message
      // in SDL's storage for this thread; SDL frees that itself only for threads it made.
      SDL_TLSCleanup();
    });
  }
  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake();
    thread.join();
    if (!curl) return;
    for (auto& [id, t] : transfers) release(*t);
    curl->multi_cleanup(multi);
  }

  // The queue's jobs stay when the worker swaps the queue for its own, and a request fills the
  // next one: a URL that fits in the room of one sent before asks the heap for nothing.
  void submit(std::uint64_t id, Kind kind, std::string_view url, bool post, std::string body) {
    {
      std::lock_guard lock(mutex);
      if (queued == jobs.size()) jobs.emplace_back();
      Job& j = jobs[queued++];
      j.id = id;
      j.kind = kind;
      j.url.assign(url);
      j.post = post;
      j.body = std::move(body);
    }
    wake();
  }
  void start() {
    {
      std::lock_guard lock(mutex);
      started = true;
    }
    changed.notify_all();
  }
  void cancel(std::uint64_t id) {
    {
      std::lock_guard lock(mutex);
      cancels.push_back(id);
    }
    wake();
  }
  // After a change to the queues: the loop waits in curl's poll once the library is up, and on
  // `changed` when the library is missing.
  void wake() {
    CURLM* m = nullptr;
    {
      std::lock_guard lock(mutex);
      m = ready_multi;
    }
    if (m) curl->multi_wakeup(m);
    changed.notify_all();
  }
  std::vector<std::pair<std::uint64_t, HttpResult>> take_finished() {
    std::lock_guard lock(mutex);
    return std::exchange(finished, {});
  }

  void run() {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [this] { return started || stopping; });
      if (stopping) return;
    }
    // The library loads on this thread, beside the work of the thread that made the client.
    std::string missing;
    const CurlApi* api = CurlApi::get(&missing);
    if (!api) {
      loaded.store(true, std::memory_order_release);
      fail_all(missing);
      return;
    }
    curl = api;
    multi = curl->multi_init();
    {
      std::lock_guard lock(mutex);
      ready_multi = multi;
    }
    loaded.store(true, std::memory_order_release);
    // Swapped with the queues rather than taken from them, so that the queues keep their room
    // and a request or a cancel on the main thread asks the heap for nothing.
    std::vector<Job> new_jobs;
    std::size_t new_queued = 0;
    std::vector<std::uint64_t> new_cancels;
    new_jobs.reserve(kQueueRoom);
    new_cancels.reserve(kQueueRoom);
    make_slots(new_jobs);
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        std::swap(new_jobs, jobs);
        std::swap(new_queued, queued);
        std::swap(new_cancels, cancels);
      }
      for (std::size_t i = 0; i < new_queued; ++i) start(new_jobs[i]);
      new_queued = 0;
      for (auto id : new_cancels) {
        auto it = transfers.find(id);
        if (it == transfers.end()) continue;
        release(*it->second);
        transfers.erase(it);
      }
      new_cancels.clear();
      int running = 0;
      curl->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        HttpResult r = finish(*t, msg->data.result);
        const std::uint64_t id = t->id;
        release(*t);
        transfers.erase(id);
        std::lock_guard lock(mutex);
        finished.emplace_back(id, std::move(r));
      }
      curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  // Without the library every request fails at once with the reason.
  void fail_all(const std::string& why) {
    std::unique_lock lock(mutex);
    for (;;) {
      for (std::size_t i = 0; i < queued; ++i) {
        HttpResult r;
        r.outcome = HttpOutcome::ConnectionError;
        r.error = why;
        finished.emplace_back(jobs[i].id, std::move(r));
      }
      queued = 0;
      cancels.clear();
      if (stopping) return;
      changed.wait(lock);
    }
  }

  static std::size_t on_body(char* ptr, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * n;
    // Counted here: without a Content-Length curl's own size limit never triggers.
    if (t->data.size() + bytes > t->cap) {
      t->capped = true;
      return 0;
    }
    t->data.append(ptr, bytes);
    return bytes;
  }
  static std::size_t on_header(char* ptr, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(ptr, size * n);
    // Each redirect brings its own status line; the last one describes the reply.
    if (line.starts_with("HTTP/")) {
      std::string s(line);
      while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
      t->status_line = std::move(s);
    }
    return size * n;
  }

  void start(const Job& job) {
    auto t = std::make_unique<Transfer>();
    t->id = job.id;
    t->kind = job.kind;
    t->cap = job.kind == Kind::Picture ? kMaxPictureBytes : kMaxTextBytes;
    CURL* e = t->easy = curl->easy_init();
    curl->easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.ca_file.empty()) curl->easy_setopt(e, CURLOPT_CAINFO, options.ca_file.c_str());
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT, options.stall_seconds);
    curl->easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, kMinBytesPerSecond);
    curl->easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.stall_seconds);
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &on_header);
    curl->easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (job.post) {
      curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
      curl->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, job.body.c_str());
      // No "Expect: 100-continue" round trip before a larger form.
      t->headers = curl->slist_append(nullptr, "Expect:");
      curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    curl->multi_add_handle(multi, e);
    transfers.emplace(job.id, std::move(t));
  }

  void release(Transfer& t) {
    curl->multi_remove_handle(multi, t.easy);
    curl->easy_cleanup(t.easy);
    curl->slist_free_all(t.headers);
  }

  HttpResult finish(Transfer& t, CURLcode code) {
    HttpResult r;
    curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code == CURLE_WRITE_ERROR && t.capped) {
      r.outcome = HttpOutcome::DataProcessingError;
      r.error = "The reply is larger than " + std::to_string(t.cap) + " bytes";
      return r;
    }
    if (code != CURLE_OK) {
      r.outcome = HttpOutcome::ConnectionError;
      r.error = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl->easy_strerror(code));
      return r;
    }
    r.body = std::move(t.data);
    if (r.status >= 400) {
      r.outcome = HttpOutcome::ProtocolError;
      r.error = t.status_line.empty() ? "HTTP error " + std::to_string(r.status) : t.status_line;
      return r;
    }
    if (t.kind == Kind::Picture) {
      r.picture = decode_picture(r.body, kMaxPictureDimension, kMaxPicturePixels, &r.error);
      if (!r.picture) {
        r.outcome = HttpOutcome::DataProcessingError;
        return r;
      }
    }
    r.outcome = HttpOutcome::Success;
    return r;
  }

  HttpClientOptions options;
  const CurlApi* curl = nullptr;  // set by the worker thread once the library is loaded
  CURLM* multi = nullptr;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;  // worker thread only

  std::mutex mutex;
  std::condition_variable changed;
  CURLM* ready_multi = nullptr;     // multi, once the worker thread made it
  std::atomic<bool> loaded{false};  // the library's loading is over, found or not
  bool stopping = false;
  bool started;
  static constexpr std::size_t kQueueRoom = 32;
  // Jobs made at the start with room for a URL, so that the first requests reuse them too.
  static constexpr std::size_t kSlots = 8;
  static constexpr std::size_t kUrlRoom = 256;
  static void make_slots(std::vector<Job>& queue) {
    queue.resize(kSlots);
    for (Job& j : queue) j.url.reserve(kUrlRoom);
  }
  std::vector<Job> jobs;
  std::size_t queued = 0;  // the jobs in use, at the front of `jobs`
  std::vector<std::uint64_t> cancels;
  std::vector<std::pair<std::uint64_t, HttpResult>> finished;

  std::thread thread;  // last: starts once everything above exists
};

}  // namespace rc
