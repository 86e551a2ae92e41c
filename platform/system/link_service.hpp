#pragma once
// Opens web addresses outside the game, in the system browser. Links come from scene content
// and from the maker's servers, so only a plain absolute http or https address is ever handed
// on: anything else is refused with one error line in the log and nothing is started.
// An engine service: engine.service<LinkService>(). The system browser's opener is the window's
// (platform/window/system_link_service.hpp).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class Log;

class LinkService {
 public:
  static constexpr std::size_t kMaxLength = 2048;

  explicit LinkService(Log& log) : log_(log) {}
  // The engine's default when the run registered none: links are recorded, never opened.
  template <class Engine>
  static std::unique_ptr<LinkService> make_fallback(Engine& engine);
  virtual ~LinkService() = default;
  LinkService(const LinkService&) = delete;
  LinkService& operator=(const LinkService&) = delete;

  // True when the address was handed to the system (or recorded).
  bool open(const std::string& url);

  // Why the address must not be opened; empty when it may.
  static std::string refusal(std::string_view url);

 protected:
  virtual bool launch(const std::string& url) = 0;
  Log& log() const { return log_; }

 private:
  Log& log_;
};

// Headless runs and tests: the addresses are kept and logged instead of opening a browser.
class RecordingLinkService final : public LinkService {
 public:
  using LinkService::LinkService;
  const std::vector<std::string>& opened() const { return opened_; }

 protected:
  bool launch(const std::string& url) override;

 private:
  std::vector<std::string> opened_;
};

template <class Engine>
std::unique_ptr<LinkService> LinkService::make_fallback(Engine& engine) {
  return std::make_unique<RecordingLinkService>(engine.log());
}

}  // namespace rc
