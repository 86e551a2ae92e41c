#pragma once
// Recycled memory for what the engine makes and unmakes while a scene plays: objects,
// components, their lists and routine frames. Freed blocks are kept per thread by size class
// (64-byte steps up to 2 KiB, at most 128 of a size) for the next request of that size, so an
// alert or a beep made from a template during play reuses the memory of what went before
// instead of asking the heap. Larger blocks, and any beyond those kept, go to the heap.
#include <cstddef>

namespace rc {

class BlockPool {
 public:
  static void* take(std::size_t size);
  static void give(void* p, std::size_t size) noexcept;
  // Tops every size class of this thread up to `count` free blocks, so the first few things of
  // each size made during play (the first alert, the first ring entering the physics world)
  // find memory waiting too. Called when a scene loads.
  static void stock(int count);
  static constexpr std::size_t kMaxSize = 2048;

  // For C libraries that free without a size (SQLite, Bullet): the block carries its size and
  // alignment in a header of kHeader bytes before what the caller gets. Alignments wider than
  // the header skip the pool.
  static constexpr std::size_t kHeader = 16;
  static void* take_headed(std::size_t size, std::size_t alignment = kHeader);
  static void give_headed(void* p) noexcept;
  static std::size_t headed_size(const void* p) noexcept;

 private:
  static constexpr std::size_t kGrain = 64, kClasses = kMaxSize / kGrain;
  static constexpr int kKeep = 128;
  struct Block {
    Block* next;
  };
  struct Header {
    std::size_t size;
    std::size_t alignment;
  };
  struct Lists {
    Block* head[kClasses] = {};
    int count[kClasses] = {};
    ~Lists();
  };
  static thread_local Lists lists_;
  // Set when the thread's lists are gone: a block freed after that goes to the heap.
  static thread_local bool closed_;
};

}  // namespace rc
