#pragma once
// HttpClient's worker in the web build: the browser's fetch (emscripten_fetch), which does the
// TLS and the certificate checks itself. Only http_client.cpp includes it; natively the worker is
// curl_worker.hpp. It keeps the native client's rules where the browser lets it: only https, the
// same reply caps (a reply past its cap is stopped as it arrives), the same stall limit, the same
// outcomes. Transfers start and finish on the main thread, in the frame's replies phase, where
// the browser calls back.
#include <emscripten/fetch.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/http_client.hpp"
#include "platform/net/picture_decode.hpp"

namespace rc {

struct HttpClient::Worker {
  using Clock = std::chrono::steady_clock;
  struct Job {
    std::uint64_t id;
    Kind kind;
    std::string url;
    bool post;
    std::string body;
  };
  struct Transfer {
    Worker* worker = nullptr;
    std::uint64_t id = 0;
    Kind kind = Kind::Text;
    std::string body;  // the form, kept while the browser sends it
    std::size_t cap = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::uint64_t received = 0;
    Clock::time_point last_progress;
    bool capped = false;
    bool ended = false;  // the browser called back with success or failure
    HttpResult result;   // once ended
  };

  explicit Worker(HttpClientOptions o) : options(std::move(o)), started(!options.wait_for_start) {
    // Nothing to load: the browser's fetch is there from the start.
    loaded.store(true, std::memory_order_release);
  }
  ~Worker() {
    for (auto& [id, t] : transfers)
      if (t->fetch) emscripten_fetch_close(t->fetch);
  }

  // Any thread; the transfer starts on the main thread with the next frame.
  void submit(std::uint64_t id, Kind kind, std::string_view url, bool post, std::string body) {
    std::lock_guard lock(mutex);
    jobs.push_back({id, kind, std::string(url), post, std::move(body)});
  }
  void start() {
    std::lock_guard lock(mutex);
    started = true;
  }
  void cancel(std::uint64_t id) {
    std::lock_guard lock(mutex);
    cancels.push_back(id);
  }

  // Main thread, once a frame: starts what was sent, stops what was cancelled, capped or stalled,
  // and hands over what finished.
  std::vector<std::pair<std::uint64_t, HttpResult>> take_finished() {
    std::vector<Job> new_jobs;
    std::vector<std::uint64_t> new_cancels;
    {
      std::lock_guard lock(mutex);
      if (started) new_jobs = std::exchange(jobs, {});
      new_cancels = std::exchange(cancels, {});
    }
    for (auto id : new_cancels) {
      auto it = transfers.find(id);
      if (it == transfers.end()) continue;
      if (it->second->fetch) emscripten_fetch_close(it->second->fetch);
      transfers.erase(it);
    }
    for (auto& j : new_jobs) begin(std::move(j));
    const auto now = Clock::now();
    const auto stall = std::chrono::seconds(options.stall_seconds);
    for (auto it = transfers.begin(); it != transfers.end();) {
      Transfer& t = *it->second;
      HttpResult r;
      if (t.capped) {
        r.outcome = HttpOutcome::DataProcessingError;
        r.error = "The reply is larger than " + std::to_string(t.cap) + " bytes";
      } else if (!t.ended && now - t.last_progress > stall) {
        r.outcome = HttpOutcome::ConnectionError;
        r.error = "Operation too slow. Less than " + std::to_string(kMinBytesPerSecond) +
                  " bytes/sec transferred the last " + std::to_string(options.stall_seconds) + " seconds";
      } else if (!t.ended) {
        ++it;
        continue;
      } else {
        r = std::move(t.result);
      }
      if (t.fetch) emscripten_fetch_close(t.fetch);
      finished.emplace_back(it->first, std::move(r));
      it = transfers.erase(it);
    }
    return std::exchange(finished, {});
  }

  void begin(Job job) {
    // The browser would follow a plain http address (and redirects to one); the client never does.
    if (!job.url.starts_with("https://")) {
      const std::string scheme = job.url.substr(0, job.url.find(':'));
      HttpResult r;
      r.outcome = HttpOutcome::ConnectionError;
      r.error = "Protocol \"" + scheme + "\" not supported or disabled in libcurl";
      finished.emplace_back(job.id, std::move(r));
      return;
    }
    auto t = std::make_unique<Transfer>();
    t->worker = this;
    t->id = job.id;
    t->kind = job.kind;
    t->cap = job.kind == Kind::Picture ? kMaxPictureBytes : kMaxTextBytes;
    t->body = std::move(job.body);
    t->last_progress = Clock::now();
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job.post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
    if (job.post) {
      attr.requestHeaders = kFormHeaders;
      attr.requestData = t->body.data();
      attr.requestDataSize = t->body.size();
    }
    attr.userData = t.get();
    attr.onsuccess = &on_end;
    attr.onerror = &on_end;
    attr.onprogress = &on_progress;
    Transfer* raw = t.get();
    transfers.emplace(job.id, std::move(t));
    raw->fetch = emscripten_fetch(&attr, job.url.c_str());
  }

  static void on_progress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
    if (received > t->cap || fetch->totalBytes > t->cap) t->capped = true;
    if (received != t->received) t->last_progress = Clock::now();
    t->received = received;
  }

  static void on_end(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    t->ended = true;
    HttpResult& r = t->result;
    r.status = fetch->status;
    if (fetch->numBytes > t->cap) {
      t->capped = true;
      return;
    }
    if (fetch->status == 0) {
      r.outcome = HttpOutcome::ConnectionError;
      r.error = "The browser could not complete the request (no connection, refused, or its TLS failed)";
      return;
    }
    r.body.assign(fetch->data, std::size_t(fetch->numBytes));
    if (r.status >= 400) {
      r.outcome = HttpOutcome::ProtocolError;
      const std::string text(fetch->statusText, strnlen(fetch->statusText, sizeof fetch->statusText));
      r.error =
          text.empty() ? "HTTP error " + std::to_string(r.status) : "HTTP " + std::to_string(r.status) + " " + text;
      return;
    }
    if (t->kind == Kind::Picture) {
      r.picture = decode_picture(r.body, kMaxPictureDimension, kMaxPicturePixels, &r.error);
      if (!r.picture) {
        r.outcome = HttpOutcome::DataProcessingError;
        return;
      }
    }
    r.outcome = HttpOutcome::Success;
  }

  HttpClientOptions options;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers;  // main thread only
  std::vector<std::pair<std::uint64_t, HttpResult>> finished;              // main thread only

  std::mutex mutex;
  std::atomic<bool> loaded{false};
  bool started;
  std::vector<Job> jobs;
  std::vector<std::uint64_t> cancels;
};

}  // namespace rc
