// The rcflight-server program itself: its command line, its first line, a clean stop, and no
// acknowledged score update lost when it is killed outright.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "server/player_store.hpp"
#include "tests/server/server_fixture.hpp"

// posix_spawn takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable itself.
extern char** environ;

namespace rctest {
namespace {

const std::string kProgram = std::string(RC_BINARY_DIR) + "/server/rcflight-server";

// The program started with `args`, its standard output read up to the first line.
class ServerProcess {
 public:
  // Returns once the program has printed a full line or closed its output, so a program that exits
  // without printing leaves first_line_ empty.
  explicit ServerProcess(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe; its standard error is still
    // the test's own.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The pointers refer to the strings in args, which must not change or go away until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. While it stayed open, the read loop below
    // would never see end of file from a child that exits without a newline.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + kProgram);
    // One byte at a time, so that reading stops exactly at the newline and does not wait for more
    // output.
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') first_line_ += c;
    close(out[0]);
  }
  // Kills the program only if no test has waited for it yet; wait() resets pid_, so a process
  // number that has been given back is never signalled.
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
  }
  const std::string& first_line() const { return first_line_; }
  int port() const { return std::stoi(first_line_.substr(first_line_.rfind(':') + 1)); }
  // Call this before wait(), because afterwards pid_ is -1, which kill() takes to mean a whole set
  // of processes.
  void signal(int sig) { kill(pid_, sig); }
  // The exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  std::string first_line_;
};

using ProgramTest = ServerTest;

TEST_P(ProgramTest, PrintsItsAddressFirstAndStopsCleanlyOnSigterm) {
  const auto certs = dir_.path() / "certs";
  // Port 0 lets the system pick a free port, so the first line is the only place where the test
  // can learn it.
  ServerProcess p({"serve", "--listen", "127.0.0.1:0", "--cert", (certs / "server.pem").string(), "--key",
                   (certs / "server.key").string(), "--db", db_});
  ASSERT_TRUE(p.first_line().starts_with("listening on 127.0.0.1:")) << p.first_line();
  httplib::SSLClient c("127.0.0.1", p.port());
  c.set_ca_cert_path((certs / "ca.pem").c_str());
  c.enable_server_certificate_verification(true);
  auto res = c.Get("/");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  p.signal(SIGTERM);
  // Zero means that the program handled the signal and returned by itself; death by SIGTERM would
  // show as 128 + 15 = 143.
  EXPECT_EQ(p.wait(), 0);
}

TEST_P(ProgramTest, RefusesContradictoryOptions) {
  const auto certs = dir_.path() / "certs";
  // The third case gives an address without a port, the last one swaps the certificate and the
  // key.
  const std::vector<std::string> bad[] = {
      {"serve", "--listen", "127.0.0.1:0", "--db", db_},  // neither TLS nor proxy
      {"serve", "--listen", "127.0.0.1:0", "--behind-proxy", "--cert", (certs / "server.pem").string(), "--key",
       (certs / "server.key").string(), "--db", db_},
      {"serve", "--listen", "nowhere", "--behind-proxy", "--db", db_},
      {"serve", "--listen", "127.0.0.1:0", "--cert", (certs / "server.key").string(), "--key",
       (certs / "server.pem").string(), "--db", db_},
  };
  for (const auto& args : bad) {
    ServerProcess p(args);
    EXPECT_NE(p.wait(), 0) << args[2];
  }
}

// Clients stream score updates while the server is killed with SIGKILL; every update the server
// acknowledged must be in the database afterwards.
TEST_P(ProgramTest, KillNineLosesNoAcknowledgedScoreUpdate) {
  const auto certs = dir_.path() / "certs";
  ServerProcess p({"serve", "--listen", "127.0.0.1:0", "--cert", (certs / "server.pem").string(), "--key",
                   (certs / "server.key").string(), "--db", db_, "--rate-limit", "0"});
  ASSERT_TRUE(p.first_line().starts_with("listening on")) << p.first_line();
  const int port = p.port();

  constexpr int kClients = 4;
  constexpr int kPlayersPerClient = 10;
  std::mutex mutex;
  std::map<std::string, std::int64_t> acknowledged;  // player id → highest acknowledged points
  std::atomic<int> acks = 0;
  std::atomic<int> running = kClients;
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&, t] {
      httplib::SSLClient c("127.0.0.1", port);
      c.set_ca_cert_path((certs / "ca.pem").c_str());
      c.enable_server_certificate_verification(true);
      c.set_connection_timeout(2);
      c.set_read_timeout(5);
      for (int points = 1; points < 100000; ++points) {
        // Each client has ten ids of its own: client 2 with 37 points writes 10000 + 20 + 7 =
        // 10027. As no two threads share an id and points only rise, the last acknowledged value
        // is also the highest.
        const std::string id = std::to_string(10000 + t * kPlayersPerClient + points % kPlayersPerClient);
        const std::string gamedata = R"({"nickname":"P)" + id + R"("})";
        auto res = c.Post(
            "/anonleader/v2.php",
            httplib::Params{
                {"playerupdate", id}, {"score", std::to_string(points)}, {"gamename", "g1"}, {"gamedata", gamedata}});
        if (!res) break;  // the server is gone
        if (res->status != 200) continue;
        std::lock_guard lock(mutex);
        acknowledged[id] = points;
        ++acks;
      }
      // Lets the main thread stop waiting for acknowledgements if all clients have given up early.
      --running;
    });
  }
  while (acks < 300 && running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool streamed = acks >= 300;
  p.signal(SIGKILL);
  EXPECT_EQ(p.wait(), 128 + SIGKILL);
  for (auto& c : clients) c.join();
  // Checked only after the joins, because a failed ASSERT returns at once and destroying a thread
  // that is still joinable ends the whole test program.
  ASSERT_TRUE(streamed) << "the server stopped answering before it was killed";

  rcserver::Database db(db_);
  rcserver::PlayerStore players(db);
  ASSERT_FALSE(acknowledged.empty());
  for (const auto& [id, points] : acknowledged) {
    const auto stored = players.find("g1", id);
    ASSERT_TRUE(stored) << id;
    // More points than acknowledged are fine: the server may have stored an update and been killed
    // before its answer reached the client.
    EXPECT_GE(stored->points, points) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProgramTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
