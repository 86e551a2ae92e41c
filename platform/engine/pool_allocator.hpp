/*
 * Sends a vector's storage requests to BlockPool, returning each block with the same byte size it
 * was taken with.
 */
#pragma once
// A standard allocator over BlockPool, for the engine's small per-object lists.
#include <cstddef>
#include <vector>

#include "platform/engine/block_pool.hpp"

namespace rc {

template <class T>
class PoolAllocator {
 public:
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    // The allocator holds no state, so memory taken by one instance may be returned through
    // another.
    return true;
  }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace rc
