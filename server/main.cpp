// rcflight-server: the maker's server for the game (leaderboard, house ads, presence, probe) and
// the commands that look after its database.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include "server/admin.hpp"
#include "server/dev_cert.hpp"
#include "server/http_server.hpp"

namespace {

// Usage errors (a bad option, options that contradict each other) end with this status.
constexpr int kUsageError = 2;

// Splits at the last colon, so an IPv6 address keeps its own: "[::1]:8443" gives host "::1" and
// port 8443. An empty host is refused. `host` and `port` may already be overwritten when the
// result is false, so callers must not use them then.
bool split_listen(const std::string& listen, std::string& host, int& port) {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  try {
    std::size_t used = 0;
    // stoi stops at the first character that is no digit and reports how far it read; comparing
    // `used` with the length refuses "80x". An empty or overflowing number throws and ends as
    // false as well.
    port = std::stoi(listen.substr(colon + 1), &used);
    return used == listen.size() - colon - 1 && port >= 0 && port <= 65535;
  } catch (const std::exception&) {
    return false;
  }
}

// Runs the server until a signal or its own end and returns the exit status: 0 after a good run, 1
// after a failed one, 2 when the options are refused. Other exceptions from the constructor pass
// on to main, which reports them with status 1.
int serve(rcserver::ServerOptions options, bool latency_report) {
  // Both host names are copied for the messages before `options` is moved into the server. An
  // address with a colon gets its brackets back, so that the port stands apart from it.
  const std::string metrics_host =
      options.metrics_host.find(':') == std::string::npos ? options.metrics_host : "[" + options.metrics_host + "]";
  // SIGINT and SIGTERM stop the server cleanly; every thread started from here on blocks them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  // A new thread inherits the mask of the thread that starts it, so this has to come before the
  // server is constructed. If one thread left these signals unblocked, the signal could be
  // delivered there with its default action and end the process instead of reaching sigwait.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A client that hangs up mid-reply must not end the server.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string host = options.host.find(':') == std::string::npos ? options.host : "[" + options.host + "]";
  // The pointer lets construction sit inside the try block while the server lives on until the end
  // of the function, past the waiter thread that refers to it.
  std::unique_ptr<rcserver::HttpServer> made;
  try {
    made = std::make_unique<rcserver::HttpServer>(std::move(options));
  } catch (const std::invalid_argument& e) {
    std::cerr << "rcflight-server: " << e.what() << "\n";
    return kUsageError;
  }
  rcserver::HttpServer& server = *made;
  // The port is asked from the server, not taken from the options, because port 0 lets the system
  // pick one. std::endl flushes, so a program reading this through a pipe gets the port at once.
  std::cout << "listening on " << host << ":" << server.port() << std::endl;
  if (server.metrics_port() >= 0)
    std::cout << "metrics on " << metrics_host << ":" << server.metrics_port() << std::endl;
  // Shared by two threads: this one sets it when run() has returned, and the waiter reads it so as
  // not to wait for a server that will never be running.
  std::atomic<bool> finished = false;
  std::thread waiter([&] {
    int signal = 0;
    // SIGHUP reads the certificate and key again (after a renewal; the open connections stay) and
    // opens the access log afresh (after a rotation).
    while (sigwait(&stop_signals, &signal) == 0 && signal == SIGHUP) {
      // An exception leaving a thread's function would end the whole process, so a failed reload
      // is caught here and the waiter goes back to waiting. The log comes first: if reopening it
      // throws, the certificate is not read until the next SIGHUP.
      try {
        server.reopen_access_log();
        server.reload_tls();
        std::cerr << "rcflight-server: certificate and key read again" << std::endl;
      } catch (const std::exception& e) {
        std::cerr << "rcflight-server: error: " << e.what() << "; keeping the ones in use" << std::endl;
      }
    }
    // A stop asked for before the server accepts connections would be lost.
    while (!finished && !server.running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Reached after SIGINT or SIGTERM, and also when run() has already returned and the signal
    // sent below woke this thread.
    server.stop();
  });
  const bool ok = server.run();
  // Must be set before the signal is sent: a waiter woken earlier could find the server not
  // running and `finished` still false, and would keep sleeping in steps of 10 ms until it is set.
  finished = true;
  // Wakes the waiter when serving ended by itself.
  kill(getpid(), SIGTERM);
  // If a signal had already stopped the server, the waiter is past sigwait and the extra SIGTERM
  // just stays pending, since it is blocked. The join has to come before `finished` and the server
  // go out of scope.
  waiter.join();
  // Printed after serving has ended, on standard error, which leaves standard output to the lines
  // that name the ports.
  if (latency_report) server.latency().report(std::cerr);
  return ok ? 0 : 1;
}

}  // namespace

// Declares the commands with the variables their options write to, parses, and then runs the one
// command chosen. Parsing fills the variables by reference, so they must outlive app.parse().
// Status 2 stands for wrong usage and 1 for a failure while running.
int main(int argc, char** argv) {
  CLI::App app{"rcflight-server: leaderboard, house ads, presence and probe for rcflight"};
  // Exactly one command must be given; `ads` and `players` ask the same of their own subcommands.
  app.require_subcommand(1);
  app.set_version_flag("--version", "rcflight-server " RCFLIGHT_VERSION);
  // Options from a TOML or INI file, under the command's section ([serve]) with the same keys as on
  // the command line; given after the command too ("serve --config FILE").
  app.set_config("--config", "", "read options from a TOML or INI file ([serve] section, the options' keys)");
  // Lets a command pass an option it does not know up to the app, which is how --config works
  // after "serve". Subcommands copy this setting when they are created, so it has to stand before
  // the first add_subcommand.
  app.fallthrough();
  std::string db = "rcflight-server.db";

  // The starting values held here are the defaults: capture_default_str() copies the value at the
  // time of the call into the help text, so a default changed after that line would be shown
  // wrongly.
  rcserver::ServerOptions options;
  std::string listen = "127.0.0.1:8443";
  auto* serve_cmd = app.add_subcommand("serve", "serve the game's requests");
  std::string metrics_listen = "127.0.0.1:0";
  serve_cmd->add_option("--listen", listen, "ADDR:PORT to listen on; port 0 picks a free one")->capture_default_str();
  // The parser checks each file by itself. Whether the options for HTTPS and for the proxy fit
  // together is not judged here; an invalid_argument from the server's constructor is what turns
  // into a usage error.
  serve_cmd->add_option("--cert", options.cert_file, "certificate chain (PEM) for HTTPS")->check(CLI::ExistingFile);
  serve_cmd->add_option("--key", options.key_file, "private key (PEM) for HTTPS")->check(CLI::ExistingFile);
  serve_cmd->add_flag("--behind-proxy", options.behind_proxy,
                      "plain HTTP behind a TLS proxy; believes X-Forwarded-For from the --proxy addresses");
  serve_cmd->add_option("--proxy", options.proxies, "address of a TLS proxy in front (repeatable)")
      ->capture_default_str();
  serve_cmd->add_option("--rate-limit", options.rate_limit, "requests a second per address (0: no limit)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  serve_cmd->add_option("--burst", options.burst, "requests an address may send at once")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  serve_cmd->add_option("--threads", options.threads, "worker threads for the requests that wait for the database")
      ->capture_default_str()
      ->check(CLI::Range(1, 1024));
  // The range starts at 0 here, unlike --threads, because 0 has a meaning of its own.
  serve_cmd->add_option("--io-threads", options.io_threads, "event-loop threads (0: one per usable core)")
      ->capture_default_str()
      ->check(CLI::Range(0, 256));
  serve_cmd->add_option("--client-timeout", options.client_timeout, "seconds a client may stall a body or a reply")
      ->capture_default_str()
      ->check(CLI::Range(1, 600));
  // The upper end, 1 << 20 MiB, is 1 TiB.
  serve_cmd->add_option("--wal-limit", options.wal_limit_mib, "MiB SQLite's write-ahead log is kept under")
      ->capture_default_str()
      ->check(CLI::Range(1, 1 << 20));
  serve_cmd->add_option("--presence-days", options.presence_days, "days presence pings are kept")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  serve_cmd->add_option("--header-timeout", options.header_timeout, "seconds a client has to send a request header")
      ->capture_default_str()
      ->check(CLI::Range(1, 600));
  serve_cmd->add_option("--idle-timeout", options.idle_timeout, "seconds a keep-alive connection may stay quiet")
      ->capture_default_str()
      ->check(CLI::Range(1, 3600));
  serve_cmd->add_option("--max-connections", options.max_connections, "open connections at most")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  serve_cmd
      ->add_option("--max-connections-per-address", options.max_connections_per_address,
                   "open connections at most from one client address")
      ->capture_default_str()
      ->check(CLI::Range(1, 1000000));
  serve_cmd
      ->add_option("--registrations-per-minute", options.registrations_per_minute,
                   "nickname registrations and new players a minute per address (0: no limit)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  serve_cmd
      ->add_option("--updates-per-minute", options.updates_per_minute,
                   "score updates a minute per address (0: no limit)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  serve_cmd->add_option("--public-url", options.public_url,
                        "https address the game reaches this server at, for the pictures' URLs");
  serve_cmd->add_option("--geoip", options.geoip_file, "GeoIP country database (e.g. /usr/share/GeoIP/GeoIP.dat)")
      ->check(CLI::ExistingFile);
  // The text is only stored at this point, because "off" is no address; it is told apart and split
  // after parsing. By default the metrics are reachable from this machine alone, on a free port.
  serve_cmd
      ->add_option("--metrics-listen", metrics_listen,
                   "ADDR:PORT for /metrics (Prometheus text, plain HTTP); port 0 picks one; \"off\" for none")
      ->capture_default_str();
  serve_cmd->add_option("--web", options.web_dir, "folder of the web build, served under /play/")
      ->check(CLI::ExistingDirectory);
  serve_cmd->add_option("--access-log", options.access_log, "file for one line per request (\"-\": standard error)");
  bool latency_report = false;
  serve_cmd->add_flag("--latency-report", latency_report,
                      "at exit, print on stderr the time requests took inside the server, per kind");

  auto* cert_cmd = app.add_subcommand("dev-cert", "make a local CA and a certificate for 127.0.0.1 and localhost");
  std::string cert_dir;
  cert_cmd->add_option("DIR", cert_dir, "folder for ca.pem, server.pem and server.key")->required();
  std::vector<std::string> cert_names;
  cert_cmd->add_option("--name", cert_names, "another IP address or host name for the certificate (repeatable)");

  auto* ads_cmd = app.add_subcommand("ads", "house ads");
  ads_cmd->require_subcommand(1);
  std::string tag, link, image;
  std::int64_t ad_id = 0;
  auto* ads_add = ads_cmd->add_subcommand("add", "add an ad");
  ads_add->add_option("--tag", tag, "the game's ads tag")->required();
  ads_add->add_option("--link", link, "https link opened on a tap")->required();
  ads_add->add_option("--image", image, "PNG or JPEG file (served by this server) or https URL")->required();
  auto* ads_list = ads_cmd->add_subcommand("list", "list the ads with their clicks");
  auto* ads_remove = ads_cmd->add_subcommand("remove", "remove an ad");
  ads_remove->add_option("ID", ad_id, "the ad's id")->required();

  auto* players_cmd = app.add_subcommand("players", "leaderboard players");
  players_cmd->require_subcommand(1);
  // The `players` subcommands share these variables. That works because only one of them can be
  // chosen in a run.
  std::string game, player_id, nickname;
  auto* players_list = players_cmd->add_subcommand("list", "list a game's players by points");
  players_list->add_option("--game", game, "the game's name")->required();
  auto* players_rename = players_cmd->add_subcommand("rename", "give a player another nickname");
  players_rename->add_option("--game", game, "the game's name")->required();
  players_rename->add_option("--id", player_id, "the player's id")->required();
  players_rename->add_option("--nickname", nickname, "the new nickname")->required();
  auto* players_remove = players_cmd->add_subcommand("remove", "remove a player");
  players_remove->add_option("--game", game, "the game's name")->required();
  players_remove->add_option("--id", player_id, "the player's id")->required();

  std::string revert_to;
  auto* players_history = players_cmd->add_subcommand("history", "every change of a player's nickname and points");
  players_history->add_option("ID", player_id, "the player's id")->required();
  // Not required, unlike in list, rename and remove: `game` stays empty when it is left out and is
  // handed on like that. The same goes for revert.
  players_history->add_option("--game", game, "only this game");
  auto* players_revert =
      players_cmd->add_subcommand("revert", "set a player's nickname and points back to what they were at a time");
  players_revert->add_option("ID", player_id, "the player's id")->required();
  players_revert->add_option("--to", revert_to, "UTC time as history prints it, e.g. 2027-01-03T23:05:09Z")->required();
  players_revert->add_option("--game", game, "the game, when the player plays more than one");

  auto* stats_cmd = app.add_subcommand("stats", "players online, pings per day and clicks per ad");
  // Every command that opens the database gets --db, bound to the same variable; dev-cert is left
  // out because it needs none. A new command that uses the database has to be added to this list.
  for (auto* cmd : {serve_cmd, ads_add, ads_list, ads_remove, players_list, players_rename, players_remove,
                    players_history, players_revert, stats_cmd})
    cmd->add_option("--db", db, "SQLite file or postgresql:// URL")->capture_default_str();

  try {
    // CLI11 reports --help and --version by throwing too. exit() prints the text or the error and
    // returns 0 for those two; its various other codes are folded into one usage status.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end here too, with status 0.
    return app.exit(e) == 0 ? 0 : kUsageError;
  }
  try {
    if (*cert_cmd) {
      // The inner try tells a refused name or folder (status 2) from other failures, which go to
      // the outer handler (status 1).
      try {
        rcserver::make_dev_cert(cert_dir, cert_names);
      } catch (const std::invalid_argument& e) {
        std::cerr << "rcflight-server: " << e.what() << "\n";
        return kUsageError;
      }
      std::cout << "wrote " << cert_dir << "/ca.pem, server.pem and server.key\n";
      return 0;
    }
    if (*serve_cmd) {
      if (!split_listen(listen, options.host, options.port)) {
        std::cerr << "rcflight-server: --listen expects ADDR:PORT, got " << listen << "\n";
        return kUsageError;
      }
      // With "off" the split is skipped and the metrics fields of `options` keep their initial
      // values.
      if (metrics_listen != "off" && !split_listen(metrics_listen, options.metrics_host, options.metrics_port)) {
        std::cerr << "rcflight-server: --metrics-listen expects ADDR:PORT or off, got " << metrics_listen << "\n";
        return kUsageError;
      }
      options.db = db;
      return serve(std::move(options), latency_report);
    }
    // serve and dev-cert have returned by now, so this opens the database just for the ads,
    // players and stats commands.
    rcserver::Database database(db, 1);
    rcserver::Admin admin(database, std::cout);
    // A command object converts to true when it was given on the command line, so one of these
    // lines acts per run. Exceptions from any of them end below with status 1.
    if (*ads_add) admin.add_ad(tag, link, image);
    if (*ads_list) admin.list_ads();
    if (*ads_remove) admin.remove_ad(ad_id);
    if (*players_list) admin.list_players(game);
    if (*players_rename) admin.rename_player(game, player_id, nickname);
    if (*players_remove) admin.remove_player(game, player_id);
    if (*players_history) admin.player_history(player_id, game);
    if (*players_revert) admin.revert_player(player_id, game, revert_to);
    if (*stats_cmd) admin.stats();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "rcflight-server: " << e.what() << "\n";
    return 1;
  }
}
