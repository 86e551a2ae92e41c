// The rcflight-server program itself: its command line, its first line, a clean stop, and no
// acknowledged score update lost when it is killed outright.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <regex>

#include "server/player_store.hpp"
#include "tests/server/server_fixture.hpp"

// Starts the real server binary as a child process and judges it from outside, by its output, exit
// status, sockets, log and database. ServerProcess spawns the child with its standard output on a
// pipe, and its constructor blocks until the wanted lines or the end of output have come, so a
// test can take the port from the object at once. The tests then send signals, reap the child with
// wait, and only afterwards read the log or database it left behind. Certificates and a database
// for each test come from the ServerTest fixture.
extern char** environ;

namespace rctest {
namespace {

const std::string kProgram = std::string(RC_BINARY_DIR) + "/server/rcflight-server";

// The program started with `args`, its standard output read up to the first line.
class ServerProcess {
 public:
  // Reads `lines` lines of its standard output before returning.
  explicit ServerProcess(std::vector<std::string> args, int lines = 1) {
    // The program's path becomes argv[0], so callers pass only the real arguments.
    args.insert(args.begin(), kProgram);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; what the child writes to standard error still appears
    // with the test's own.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must not be changed or moved until the
    // spawn is done. The null pointer marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end: read reports end of output only when
    // nobody holds one, so otherwise a child that exits without printing would leave the loop
    // below waiting forever.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + kProgram);
    char c;
    // End of output ends a line just as a newline does. A child that stops early therefore yields
    // empty lines instead of a hang, which the usage error test relies on.
    for (int line = 0; line < lines; ++line) {
      std::string text;
      while (read(out[0], &c, 1) == 1 && c != '\n') text += c;
      lines_.push_back(text);
    }
    first_line_ = lines_.front();
    // Nobody reads the pipe from here on. The child inherits the ignored SIGPIPE set by the
    // fixture, so unless it changes that, a later write to standard output fails instead of ending
    // it.
    close(out[0]);
  }
  // A test that leaves early through a failed ASSERT still ends and reaps its child. After wait,
  // pid_ is -1 and nothing is signalled, since the old process id may already belong to another
  // process.
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
  }
  const std::string& first_line() const { return first_line_; }
  const std::string& line(std::size_t i) const { return lines_.at(i); }
  int port() const { return std::stoi(first_line_.substr(first_line_.rfind(':') + 1)); }
  // Call this only before wait. Afterwards pid_ is -1, and kill with -1 addresses every process
  // the user may signal.
  void signal(int sig) { kill(pid_, sig); }
  // The exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  // -1 means there is no child left to kill or reap.
  pid_t pid_ = -1;
  std::string first_line_;
  std::vector<std::string> lines_;
};

using ProgramTest = ServerTest;

TEST_P(ProgramTest, PrintsItsAddressFirstAndStopsCleanlyOnSigterm) {
  const auto certs = dir_.path() / "certs";
  // Port 0 lets the system pick a free port, so tests running side by side do not collide; the
  // real number is known only from the first line.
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
  // A SIGTERM that the program did not handle would show here as 128 + 15 = 143.
  EXPECT_EQ(p.wait(), 0);
}

TEST_P(ProgramTest, UsageErrorsExitWithStatus2) {
  const auto certs = dir_.path() / "certs";
  // Each row must make the program end by itself. The last one swaps certificate and key, so both
  // paths exist but hold the wrong contents.
  const std::vector<std::string> bad[] = {
      {"serve", "--no-such-option"},
      {"serve", "--threads", "many"},
      {"serve", "--listen", "127.0.0.1:0", "--behind-proxy", "--metrics-listen", "nowhere", "--db", db_},
      {"serve", "--listen", "127.0.0.1:0", "--behind-proxy", "--proxy", "proxy.example.org", "--db", db_},
      {"serve", "--listen", "127.0.0.1:0", "--db", db_},  // neither TLS nor proxy
      {"serve", "--listen", "127.0.0.1:0", "--behind-proxy", "--cert", (certs / "server.pem").string(), "--key",
       (certs / "server.key").string(), "--db", db_},
      {"serve", "--listen", "nowhere", "--behind-proxy", "--db", db_},
      {"serve", "--listen", "127.0.0.1:0", "--cert", (certs / "server.key").string(), "--key",
       (certs / "server.pem").string(), "--db", db_},
  };
  // A row that was accepted by mistake would start serving, and wait would then block instead of
  // failing.
  for (const auto& args : bad) {
    ServerProcess p(args);
    EXPECT_EQ(p.wait(), 2) << args[1] << " " << args[2];
  }
  ServerProcess version({"--version"});
  EXPECT_TRUE(version.first_line().starts_with("rcflight-server ")) << version.first_line();
  EXPECT_EQ(version.wait(), 0);
}

// The options from a file; /metrics on its own address; one access-log line per request without
// the whole client address; SIGHUP reloads and the server goes on serving.
TEST_P(ProgramTest, ConfigFileMetricsAndAccessLog) {
  const auto certs = dir_.path() / "certs";
  const auto log = dir_.path() / "access.log";
  std::ofstream(dir_.path() / "server.toml")
      << "[serve]\nlisten = \"127.0.0.1:0\"\ncert = \"" << (certs / "server.pem").string() << "\"\nkey = \""
      << (certs / "server.key").string() << "\"\ndb = \"" << db_ << "\"\naccess-log = \"" << log.string()
      << "\"\nmetrics-listen = \"127.0.0.1:0\"\n";
  // Two lines are awaited because the metrics address, with its own system-chosen port, is printed
  // second.
  ServerProcess p({"serve", "--config", (dir_.path() / "server.toml").string()}, 2);
  ASSERT_TRUE(p.first_line().starts_with("listening on 127.0.0.1:")) << p.first_line();
  ASSERT_TRUE(p.line(1).starts_with("metrics on 127.0.0.1:")) << p.line(1);
  httplib::SSLClient c("127.0.0.1", p.port());
  c.set_ca_cert_path((certs / "ca.pem").c_str());
  c.enable_server_certificate_verification(true);
  ASSERT_EQ(c.Get("/")->status, 200);
  // SIGHUP ends a process by default, so the next answer and the final status 0 show that it is
  // handled.
  p.signal(SIGHUP);
  const auto after = c.Get("/nothing");
  ASSERT_TRUE(after) << httplib::to_string(after.error());
  EXPECT_EQ(after->status, 404);

  httplib::Client metrics("127.0.0.1", std::stoi(p.line(1).substr(p.line(1).rfind(':') + 1)));
  const auto scraped = metrics.Get("/metrics");
  ASSERT_TRUE(scraped);
  // The newline after the 1 pins the whole value; without it 10 or 12 would match too. The 404
  // request is of another kind and does not count here.
  EXPECT_NE(scraped->body.find("rcflight_requests_total{kind=\"probe\",status=\"200\"} 1\n"), std::string::npos)
      << scraped->body;
  EXPECT_NE(scraped->body.find("rcflight_request_duration_seconds_count{kind=\"probe\"} 1\n"), std::string::npos);
  EXPECT_NE(scraped->body.find("# TYPE rcflight_open_connections gauge\nrcflight_open_connections "),
            std::string::npos);
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);

  // Read after the process has ended, so no line is still to come. The two requests to the main
  // address each leave a line, the scrape of /metrics none.
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // The sizes are those of the bodies: "rcflight-server\n" has 16 bytes and "not found\n" has 10.
  const std::regex shape(
      R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (probe 200 [0-9.]+ms 16B|other 404 [0-9.]+ms 10B) 127\.0\.0\.0/24$)");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

// Clients stream score updates while the server is killed with SIGKILL; every update the server
// acknowledged must be in the database afterwards.
TEST_P(ProgramTest, KillNineLosesNoAcknowledgedScoreUpdate) {
  const auto certs = dir_.path() / "certs";
  ServerProcess p({"serve", "--listen", "127.0.0.1:0", "--cert", (certs / "server.pem").string(), "--key",
                   (certs / "server.key").string(), "--db", db_, "--rate-limit", "0", "--updates-per-minute", "0",
                   "--registrations-per-minute", "0"});
  ASSERT_TRUE(p.first_line().starts_with("listening on")) << p.first_line();
  const int port = p.port();

  constexpr int kClients = 4;
  constexpr int kPlayersPerClient = 10;
  std::mutex mutex;
  std::map<std::string, std::int64_t> acknowledged;  // player id → highest acknowledged points
  std::atomic<int> acks = 0;
  // Lets the main thread stop waiting when all clients have given up before 300 acknowledgements.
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
        // Client t owns ids 10000 + 10t to 10009 + 10t; t = 2 with points = 37 gives 10027. No two
        // threads share a player and the points of one player only rise, so plain assignment below
        // keeps the highest.
        const std::string id = std::to_string(10000 + t * kPlayersPerClient + points % kPlayersPerClient);
        const std::string gamedata = R"({"nickname":"P)" + id + R"("})";
        auto res = c.Post(
            "/anonleader/v2.php",
            httplib::Params{
                {"playerupdate", id}, {"score", std::to_string(points)}, {"gamename", "g1"}, {"gamedata", gamedata}});
        if (!res) break;  // the server is gone
        // Any other status acknowledges nothing, so it must not be recorded.
        if (res->status != 200) continue;
        std::lock_guard lock(mutex);
        acknowledged[id] = points;
        ++acks;
      }
      --running;
    });
  }
  while (acks < 300 && running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Only noted here and asserted after the joins: a failed ASSERT returns at once, and destroying
  // threads that are still joinable would end the whole test program.
  const bool streamed = acks >= 300;
  p.signal(SIGKILL);
  EXPECT_EQ(p.wait(), 128 + SIGKILL);
  // With the server gone each client's next request fails and its loop ends. After the joins the
  // map can be read without the mutex.
  for (auto& c : clients) c.join();
  ASSERT_TRUE(streamed) << "the server stopped answering before it was killed";

  rcserver::Database db(db_);
  rcserver::PlayerStore players(db);
  ASSERT_FALSE(acknowledged.empty());
  for (const auto& [id, points] : acknowledged) {
    const auto stored = players.find("g1", id);
    ASSERT_TRUE(stored) << id;
    // More than the acknowledged points is fine: the kill may fall between storing an update and
    // answering it, so 305 stored with 295 acknowledged passes.
    EXPECT_GE(stored->points, points) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ProgramTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
