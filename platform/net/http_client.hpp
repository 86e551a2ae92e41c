#pragma once
// The game's HTTPS client: libcurl's multi interface on one worker thread. The main thread
// sends requests and, once a frame before the routine pass, takes the finished transfers from
// the worker's queue and marks their requests done, so waiting routines resume in that pass.
//
// Safe by construction: certificate and host-name checks are always on (a CA file may be added
// for test servers, never a switch to turn checks off); only https, also after redirects, and
// at most 5 of them; reply bodies are capped while they arrive (text 1 MiB; pictures 8 MiB and
// 2048 x 2048 and 2 million pixels). There is no time limit, but a transfer that moves fewer than
// kMinBytesPerSecond for `stall_seconds` counts as a broken connection (a server that sent a byte
// a second would otherwise hold a request for the twelve days its capped body takes).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/net/form.hpp"
#include "platform/net/web_request.hpp"

namespace rc {

struct HttpClientOptions {
  // A PEM file of extra trusted CAs (test servers); the system's CAs when empty.
  std::string ca_file;
  long stall_seconds = 120;
  // The library (about 20 ms of dynamic loading on one core) loads only once start() is called:
  // a game starts its client with its second frame, so the loading takes no processor time from
  // the start-up. Requests sent before then wait in the queue.
  bool wait_for_start = false;
};

class HttpClient : public FrameListener {
 public:
  static constexpr std::size_t kMaxTextBytes = std::size_t(1) << 20;
  static constexpr std::size_t kMaxPictureBytes = std::size_t(8) << 20;
  // A house ad fills at most the screen; a 4096 x 4096 picture took 64 MB a copy and raised a
  // headless game's peak seven times over. A full-HD picture still fits.
  static constexpr int kMaxPictureDimension = 2048;
  static constexpr long kMaxPicturePixels = 2048 * 1024;
  static constexpr long kMaxRedirects = 5;
  static constexpr long kMinBytesPerSecond = 64;

  explicit HttpClient(HttpClientOptions options = {});
  // The engine's default when the run registered none: a client trusting the system's CAs and
  // the `net.ca_file` setting, delivering in the replies phase.
  static std::unique_ptr<HttpClient> make_fallback(Engine& engine);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // GET with the reply collected in memory as text.
  WebRequest get(const std::string& url);
  // POST of a URL-encoded form; the reply as text.
  WebRequest post_form(const std::string& url, const Form& form);
  // GET of a PNG or JPEG picture, decoded into result().picture.
  WebRequest get_picture(const std::string& url);

  // Lets a client made with `wait_for_start` load the library and send its queued requests.
  // Further calls cost nothing.
  void start();
  // Whether the worker has loaded the library (or found it missing): the client's dynamic
  // loading, with its heap use, is over.
  bool loaded() const;
  // Main thread: marks the requests whose transfers have finished as done.
  void deliver();
  // In the frame's replies phase, before the routine pass.
  void before_frame() override { deliver(); }
  // Requests sent and not yet delivered or cancelled.
  std::size_t in_flight() const { return pending_.size(); }

 private:
  friend class WebRequest;
  enum class Kind { Text, Picture };
  struct Worker;

  WebRequest send(Kind kind, std::string_view url, bool post, std::string body);
  void cancel(std::uint64_t id);

  std::unique_ptr<Worker> worker_;
  std::uint64_t next_id_ = 1;
  bool started_ = false;
  // By id, in the order sent; few at a time, with room kept so a request asks the heap for
  // nothing here.
  static constexpr std::size_t kPendingRoom = 32;
  std::vector<std::pair<std::uint64_t, WebRequestState*>> pending_;
  std::vector<std::pair<std::uint64_t, WebRequestState*>>::iterator pending(std::uint64_t id);
};

}  // namespace rc
