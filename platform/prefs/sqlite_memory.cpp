/*
 * Fills SQLite's allocator table with thin wrappers over BlockPool's headed blocks, whose size can
 * be asked back from the pointer alone, and hands that table to sqlite3_config.
 */
#include "platform/prefs/sqlite_memory.hpp"

#include <sqlite3.h>

#include <cstddef>
#include <cstring>

#include "platform/engine/block_pool.hpp"

namespace rc {

namespace {

void* take(int n) { return BlockPool::take_headed(std::size_t(n > 0 ? n : 0)); }
void give(void* p) { BlockPool::give_headed(p); }
int size(void* p) { return p ? int(BlockPool::headed_size(p)) : 0; }

void* resize(void* p, int n) {
  void* q = take(n);
  // The smaller of both sizes is copied: growing 32 to 64 moves 32 bytes.
  const std::size_t had = BlockPool::headed_size(p);
  std::memcpy(q, p, had < std::size_t(n) ? had : std::size_t(n));
  give(p);
  return q;
}

// Next multiple of 8: 13 gives 16, and 16 stays 16.
int roundup(int n) { return (n + 7) & ~7; }
int init(void*) { return SQLITE_OK; }
void shutdown(void*) {}

}  // namespace

bool SqliteMemory::install() {
  static const sqlite3_mem_methods methods{take, give, resize, size, roundup, init, shutdown, nullptr};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace rc
