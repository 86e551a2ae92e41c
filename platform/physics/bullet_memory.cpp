#include "platform/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/engine/block_pool.hpp"

namespace rc {

namespace {

// Each block starts with its size and alignment, since Bullet frees without a size.
struct Header {
  std::size_t size;
  std::size_t alignment;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(Header) <= kHeader && kHeader % alignof(std::max_align_t) == 0);

void* take(std::size_t size, int alignment) {
  const std::size_t align = alignment > 0 ? std::size_t(alignment) : kHeader;
  std::byte* user;
  if (align <= kHeader) {
    user = static_cast<std::byte*>(BlockPool::take(size + kHeader)) + kHeader;
  } else {
    // Wider alignments (none of Bullet's own types ask for one) skip the pool.
    user = static_cast<std::byte*>(::operator new(size + align, std::align_val_t(align))) + align;
  }
  ::new (user - kHeader) Header{size, align};
  return user;
}

void give(void* p) {
  if (!p) return;
  std::byte* user = static_cast<std::byte*>(p);
  const Header h = *reinterpret_cast<Header*>(user - kHeader);
  if (h.alignment <= kHeader)
    BlockPool::give(user - kHeader, h.size + kHeader);
  else
    ::operator delete(user - h.alignment, std::align_val_t(h.alignment));
}

}  // namespace

bool BulletMemory::install() {
  btAlignedAllocSetCustomAligned(take, give);
  return true;
}

}  // namespace rc
