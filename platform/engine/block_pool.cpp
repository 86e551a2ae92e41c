/*
 * Hands out memory from per-thread free lists, one for each size class, and falls back to the heap
 * when a list is empty or the size too large. A free block holds the link to the next one in its
 * own first bytes. The class is worked out from the size, so a block must be given back with the
 * size it was taken with; the headed pair stores that size itself.
 */
#include "platform/engine/block_pool.hpp"

#include <cstddef>
#include <new>
#include <utility>

namespace rc {

namespace {

// Under AddressSanitizer every block goes back to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

}  // namespace

thread_local BlockPool::Lists BlockPool::lists_;
thread_local bool BlockPool::closed_ = false;

BlockPool::Lists::~Lists() {
  closed_ = true;
  for (Block*& h : head) {
    while (h) ::operator delete(std::exchange(h, h->next));
  }
}

void* BlockPool::take(std::size_t size) {
  // Sizes 1 to 64 fall in class 0, 65 in class 1 and 2048 in class 31; 2049 gives 32 and goes to
  // the heap.
  const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
  if (!kRecycle || cls >= kClasses || closed_) return ::operator new(size);
  Lists& l = lists_;
  if (Block* b = l.head[cls]) {
    l.head[cls] = b->next;
    --l.count[cls];
    return b;
  }
  // Rounded up to the whole class, as the block may later serve a larger request: 65 bytes get
  // 128.
  return ::operator new((cls + 1) * kGrain);
}

void BlockPool::stock(int count) {
  if (!kRecycle || closed_) return;
  Lists& l = lists_;
  count = count < kKeep ? count : kKeep;
  for (std::size_t cls = 0; cls < kClasses; ++cls) {
    while (l.count[cls] < count) {
      l.head[cls] = ::new (::operator new((cls + 1) * kGrain)) Block{l.head[cls]};
      ++l.count[cls];
    }
  }
}

void BlockPool::give(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t cls = size == 0 ? 0 : (size - 1) / kGrain;
  // The test of closed_ comes before lists_, which must not be touched once destroyed.
  if (!kRecycle || cls >= kClasses || closed_ || lists_.count[cls] >= kKeep) {
    ::operator delete(p);
    return;
  }
  Lists& l = lists_;
  l.head[cls] = ::new (p) Block{l.head[cls]};
  ++l.count[cls];
}

void* BlockPool::take_headed(std::size_t size, std::size_t alignment) {
  static_assert(sizeof(Header) <= kHeader && kHeader % alignof(std::max_align_t) == 0);
  std::byte* user;
  if (alignment <= kHeader) {
    user = static_cast<std::byte*>(take(size + kHeader)) + kHeader;
  } else {
    // Stepping in by a whole alignment keeps the result aligned: with 64, the header takes bytes
    // 48 to 63.
    user = static_cast<std::byte*>(::operator new(size + alignment, std::align_val_t(alignment))) + alignment;
  }
  ::new (user - kHeader) Header{size, alignment};
  return user;
}

void BlockPool::give_headed(void* p) noexcept {
  if (!p) return;
  std::byte* user = static_cast<std::byte*>(p);
  const Header h = *reinterpret_cast<const Header*>(user - kHeader);
  if (h.alignment <= kHeader)
    give(user - kHeader, h.size + kHeader);
  else
    ::operator delete(user - h.alignment, std::align_val_t(h.alignment));
}

std::size_t BlockPool::headed_size(const void* p) noexcept {
  return reinterpret_cast<const Header*>(static_cast<const std::byte*>(p) - kHeader)->size;
}

}  // namespace rc
