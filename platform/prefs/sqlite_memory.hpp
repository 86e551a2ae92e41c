#pragma once
// SQLite's memory comes from the engine's BlockPool: a save during play (a best time, the
// wallet) steps kept statements whose cursors and records are allocated and freed again on
// every step, and those blocks are reused instead of asking the heap each time. SQLite keeps
// the same transactions, journal and synchronous writes; only where its memory comes from
// changes. It is process-wide, so PrefStore installs it before main runs, before SQLite is
// initialised (the server, a program of its own, keeps SQLite's allocator). Safe from any
// thread: the pool's lists are per thread.
namespace rc {

class SqliteMemory {
 public:
  // Routes SQLite's allocations to the pool; false when SQLite was already initialised.
  static bool install();
};

}  // namespace rc
