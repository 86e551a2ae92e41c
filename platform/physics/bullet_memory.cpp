#include "platform/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

#include "platform/engine/block_pool.hpp"

namespace rc {

namespace {

// Bullet frees without a size, so its blocks carry their own (none of Bullet's own types asks
// for an alignment wider than the pool's header).
void* take(std::size_t size, int alignment) {
  return BlockPool::take_headed(size, alignment > 0 ? std::size_t(alignment) : BlockPool::kHeader);
}
void give(void* p) { BlockPool::give_headed(p); }

}  // namespace

bool BulletMemory::install() {
  btAlignedAllocSetCustomAligned(take, give);
  return true;
}

}  // namespace rc
