/*
 * Counts answered requests by kind and status, and writes those counts, the latency histograms and
 * the caller's gauges as Prometheus text. Counting is a relaxed atomic add, so it needs no lock
 * and can go on while render() reads. The finer buckets of LatencyLog are reduced to a few fixed
 * bounds on the way out, with microseconds turned into seconds.
 */
#include "server/metrics.hpp"

#include <cstdio>

namespace rcserver {
namespace {

using Kind = LatencyLog::Kind;

// Must stay ascending: each bucket line counts all times up to its bound. 0.0005 asks LatencyLog
// for the times up to 500 µs.
constexpr std::array<double, 14> kBoundsSeconds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                   0.1,    0.25,  0.5,    1,     2.5,  5,     10};

// Turns "score update" into "score_update", so a renamed kind in LatencyLog changes the label in
// the metrics as well.
std::string label(Kind kind) {
  std::string name(LatencyLog::name(kind));
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

void histogram(std::string& out, const LatencyLog& latency, Kind kind, const std::string& name,
               const std::string& labels) {
  // Left unclosed so that `le` can follow: no labels give `{`, and `kind="list"` gives
  // `{kind="list",`.
  const std::string open = labels.empty() ? "{" : "{" + labels + ",";
  char line[256];
  for (const double bound : kBoundsSeconds) {
    std::snprintf(line, sizeof line, "%s_bucket%sle=\"%g\"} %llu\n", name.c_str(), open.c_str(), bound,
                  static_cast<unsigned long long>(latency.count_at_most(kind, bound * 1e6)));
    out += line;
  }
  // Read after the buckets: counts only grow, so a time recorded meanwhile cannot make the total
  // smaller than a bucket above. The same value serves as +Inf and as _count, which the format
  // requires to be equal.
  const auto total = static_cast<unsigned long long>(latency.count(kind));
  const std::string plain = labels.empty() ? "" : "{" + labels + "}";
  // snprintf cuts what does not fit, so longer names or labels need a larger `line`.
  std::snprintf(line, sizeof line, "%s_bucket%sle=\"+Inf\"} %llu\n%s_sum%s %.6f\n%s_count%s %llu\n", name.c_str(),
                open.c_str(), total, name.c_str(), plain.c_str(), latency.sum_us(kind) / 1e6, name.c_str(),
                plain.c_str(), total);
  out += line;
}

}  // namespace

// The last slot is left out of the search and takes each status that matches none before it.
std::size_t Metrics::slot_of(int status) {
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i)
    if (kStatuses[i] == status) return i;
  return kStatuses.size() - 1;
}

void Metrics::count(Kind kind, int status) {
  requests_[static_cast<std::size_t>(kind)][slot_of(status)].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::render(const LatencyLog& latency, const Gauges& gauges) const {
  std::string out;
  char line[1024];
  out += "# HELP rcflight_requests_total Requests answered, by kind and status.\n";
  out += "# TYPE rcflight_requests_total counter\n";
  // Kinds after Other are not requests, so both loops depend on the order of the enum; a new
  // request kind belongs before Other.
  for (std::size_t k = 0; k <= static_cast<std::size_t>(Kind::Other); ++k)
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      const auto n = requests_[k][s].load(std::memory_order_relaxed);
      // Pairs of kind and status not seen yet are left out, whereas the histograms below are
      // written even when empty.
      if (n == 0) continue;
      const std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
      std::snprintf(line, sizeof line, "rcflight_requests_total{kind=\"%s\",status=\"%s\"} %llu\n",
                    label(static_cast<Kind>(k)).c_str(), status.c_str(), static_cast<unsigned long long>(n));
      out += line;
    }
  out += "# HELP rcflight_request_duration_seconds From a request's first byte to its reply written.\n";
  out += "# TYPE rcflight_request_duration_seconds histogram\n";
  for (std::size_t k = 0; k <= static_cast<std::size_t>(Kind::Other); ++k)
    histogram(out, latency, static_cast<Kind>(k), "rcflight_request_duration_seconds",
              "kind=\"" + label(static_cast<Kind>(k)) + "\"");
  // These kinds have a metric name of their own in place of a kind label, hence the empty labels
  // passed below.
  const struct {
    Kind kind;
    const char* name;
    const char* help;
  } others[] = {
      {Kind::WaitForWorker, "rcflight_worker_wait_seconds", "A request's wait for a worker thread."},
      {Kind::Commit, "rcflight_commit_duration_seconds", "A database write, from its start to its commit."},
      {Kind::Checkpoint, "rcflight_checkpoint_duration_seconds", "A copy of SQLite's log into the database."},
  };
  for (const auto& o : others) {
    out += std::string("# HELP ") + o.name + " " + o.help + "\n# TYPE " + o.name + " histogram\n";
    histogram(out, latency, o.kind, o.name, "");
  }
  std::snprintf(line, sizeof line,
                "# HELP rcflight_open_connections Connections open now.\n# TYPE rcflight_open_connections gauge\n"
                "rcflight_open_connections %zu\n"
                "# HELP rcflight_top_cache_hits_total Lists whose top came from the cache.\n"
                "# TYPE rcflight_top_cache_hits_total counter\nrcflight_top_cache_hits_total %llu\n"
                "# HELP rcflight_top_cache_misses_total Lists whose top was read from the database.\n"
                "# TYPE rcflight_top_cache_misses_total counter\nrcflight_top_cache_misses_total %llu\n",
                gauges.open_connections, static_cast<unsigned long long>(gauges.cache_hits),
                static_cast<unsigned long long>(gauges.cache_misses));
  out += line;
  return out;
}

}  // namespace rcserver
