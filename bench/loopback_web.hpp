#pragma once
// The game's servers on loopback for benchmarks of play: the connectivity probes' pages (without
// them a machine without internet is sent to "NoNet"), presence, and the leaderboard's
// registration answer and then its list, from a real HTTPS server trusting a CA made at start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_web.hpp"

namespace rc::bench {

struct LoopbackWeb {
  LoopbackWeb() : web((std::filesystem::create_directories(folder), folder)) {
    web.server.on("/", rc::test::TestReply::text("<html></html>"));
    web.server.on("/presence/index.php", rc::test::TestReply::text("seen"));
    web.server.once("/anonleader/v2.php", rc::test::TestReply::text("Pilot"));
    web.server.on("/anonleader/v2.php", rc::test::TestReply::text("de,Pilot,100,1@fr,Zed,90,2@,Amy,80,3@jp,Kai,70,4@"));
  }
  ~LoopbackWeb() { std::filesystem::remove_all(folder); }
  std::map<std::string, std::string> settings() const { return settings_for(web.server.url(""), web.ca_file); }
  static std::map<std::string, std::string> settings_for(const std::string& root, const std::string& ca_file) {
    return {{"leaderboard.url", root + "/anonleader/v2.php"},
            {"presence.url", root + "/presence/"},
            {"ads.probe.url", root + "/"},
            {"ads.primary.host", root + "/"},
            {"houseads.url", root + "/feed.php"},
            {"net.ca_file", ca_file}};
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rc_bench_alloc_web_" + std::to_string(::getpid()));
  rc::test::TestWeb web;
};

// The same servers in a process of their own, so that their memory (every request they record,
// their TLS sessions) stays out of the game's figures. Make it before any thread is started.
class ChildWeb {
 public:
  ChildWeb() {
    int report[2], life[2];
    if (::pipe(report) != 0 || ::pipe(life) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      ::close(life[1]);
      {
        LoopbackWeb web;
        const std::string line = web.web.server.url("") + "\n" + web.web.ca_file + "\n";
        (void)!::write(report[1], line.data(), line.size());
        ::close(report[1]);
        char c;
        while (::read(life[0], &c, 1) > 0) {
        }  // until the benchmark ends or dies
      }
      ::_exit(0);
    }
    ::close(report[1]);
    ::close(life[0]);
    life_ = life[1];
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    ::close(report[0]);
    const std::size_t cut = text.find('\n');
    if (cut == std::string::npos || text.size() < cut + 2) return;
    root_ = text.substr(0, cut);
    ca_file_ = text.substr(cut + 1, text.size() - cut - 2);
  }
  ~ChildWeb() {
    if (life_ >= 0) ::close(life_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  ChildWeb(const ChildWeb&) = delete;
  ChildWeb& operator=(const ChildWeb&) = delete;

  bool ready() const { return !root_.empty(); }
  std::map<std::string, std::string> settings() const { return LoopbackWeb::settings_for(root_, ca_file_); }

 private:
  pid_t pid_ = -1;
  int life_ = -1;
  std::string root_, ca_file_;
};

}  // namespace rc::bench
