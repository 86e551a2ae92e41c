// The server's figures in the Prometheus text format, served at /metrics on a listen address of
// its own: requests by kind and status, latency histograms per kind, the wait for a worker, the
// database's commit and checkpoint times, open connections and the top-list cache's hits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "server/latency_log.hpp"

namespace rcserver {

class Metrics {
 public:
  void count(LatencyLog::Kind kind, int status);

  struct Gauges {
    std::size_t open_connections = 0;
    std::uint64_t cache_hits = 0;
    std::uint64_t cache_misses = 0;
  };
  std::string render(const LatencyLog& latency, const Gauges& gauges) const;

 private:
  static constexpr std::array<int, 11> kStatuses = {200, 400, 404, 405, 413, 417, 429, 431, 500, 503, 0};
  static std::size_t slot_of(int status);
  std::array<std::array<std::atomic<std::uint64_t>, kStatuses.size()>, LatencyLog::kKinds> requests_{};
};

}  // namespace rcserver
