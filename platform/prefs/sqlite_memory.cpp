#include "platform/prefs/sqlite_memory.hpp"

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/engine/block_pool.hpp"

namespace rc {

namespace {

// Each block starts with its size, which SQLite asks for (xSize) and the pool needs back.
constexpr std::size_t kHeader = 16;

std::size_t& size_of(void* user) { return *reinterpret_cast<std::size_t*>(static_cast<std::byte*>(user) - kHeader); }

void* take(int n) {
  const std::size_t size = std::size_t(n > 0 ? n : 0);
  std::byte* base = static_cast<std::byte*>(BlockPool::take(size + kHeader));
  ::new (base) std::size_t(size);
  return base + kHeader;
}

void give(void* p) {
  if (!p) return;
  BlockPool::give(static_cast<std::byte*>(p) - kHeader, size_of(p) + kHeader);
}

int size(void* p) { return p ? int(size_of(p)) : 0; }

void* resize(void* p, int n) {
  void* q = take(n);
  const std::size_t had = size_of(p);
  std::memcpy(q, p, had < std::size_t(n) ? had : std::size_t(n));
  give(p);
  return q;
}

int roundup(int n) { return (n + 7) & ~7; }
int init(void*) { return SQLITE_OK; }
void shutdown(void*) {}

}  // namespace

bool SqliteMemory::install() {
  static const sqlite3_mem_methods methods{take, give, resize, size, roundup, init, shutdown, nullptr};
  return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace rc
