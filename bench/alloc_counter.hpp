#pragma once
// Counts heap allocations by replacing the C allocator, which operator new, Bullet and the
// libraries all go through. Include it in exactly one file of a benchmark binary.
//
// `allocations` counts every thread, `thread_allocations` the calling thread's. For the window's main thread,
// watch_this_thread() makes each allocation of that thread be told apart by who asked for it: the nearest caller
// outside the C and C++ runtimes decides, so the GL driver's own allocations (Mesa, LLVM, the GL dispatch and loader)
// and the window system's (SDL, X11, xcb, D-Bus) are counted on their own, and everything else, the game and the
// libraries it calls itself, counts as the game's.
//
// Tracing: while `tracing` is set (a benchmark sets it around what it counts when the
// environment has RC_ALLOC_TRACE=1), every allocation (in a watched thread, every one of the
// game's) writes its call stack to standard error.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace rc::bench {
inline std::atomic<long long> allocations{0};
inline thread_local long long thread_allocations = 0;

struct ThreadAllocations {
  long long game = 0, driver = 0, window_system = 0;
};
inline thread_local bool watched = false;
inline thread_local bool classifying = false;
inline thread_local ThreadAllocations by_caller;
inline thread_local bool tracing = false;

inline bool named(const char* file, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (std::strstr(file, p)) return true;
  return false;
}

// Answers true when the allocation is the game's.
inline bool classify(void* caller) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  int i = 0;
  while (i < n && frames[i] != caller) ++i;
  if (i == n) i = 0;
  for (; i < n; ++i) {
    Dl_info info{};
    if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
    const char* f = info.dli_fname;
    // The standard library's templates built into this program (a string's reserve) serve the
    // libraries too: whoever called them decides.
    if (info.dli_sname &&
        (std::strncmp(info.dli_sname, "_ZNSt", 5) == 0 || std::strncmp(info.dli_sname, "_ZNKSt", 6) == 0 ||
         std::strncmp(info.dli_sname, "_ZSt", 4) == 0))
      continue;
    // Compression libraries are asked by whoever called them: the driver's shader cache
    // (zstd under Mesa) or the game's pictures (zlib under libpng).
    if (named(f, {"libc.so", "libstdc++", "libgcc_s", "libm.so", "ld-linux", "libzstd", "libz.so"})) continue;
    if (named(f, {"libGL", "libEGL", "libgbm", "libglapi", "libepoxy", "dri", "mesa", "gallium", "LLVM", "libdrm"})) {
      ++by_caller.driver;
      return false;
    }
    if (named(f, {"libSDL2", "libX", "libxcb", "libdbus", "libwayland", "libxkb"})) {
      ++by_caller.window_system;
      return false;
    }
    ++by_caller.game;
    return true;
  }
  ++by_caller.game;
  return true;
}

// Starts telling this thread's allocations apart (the unwinder loads itself here, not in a frame).
inline void watch_this_thread() {
  void* frames[4];
  backtrace(frames, 4);
  watched = true;
}

// Written without the heap: backtrace_symbols_fd formats straight to the file.
inline void trace() {
  void* frames[48];
  const int n = backtrace(frames, 48);
  static const char kHead[] = "-- allocation\n";
  (void)!write(2, kHead, sizeof kHead - 1);
  backtrace_symbols_fd(frames, n, 2);
}

inline void count(void* caller) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++thread_allocations;
  if (classifying) return;
  classifying = true;
  // In a watched thread only the game's own allocations are traced.
  const bool game = watched ? classify(caller) : true;
  if (tracing && game) trace();
  classifying = false;
}
}  // namespace rc::bench

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
  rc::bench::count(__builtin_return_address(0));
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m) {
  rc::bench::count(__builtin_return_address(0));
  return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n) {
  rc::bench::count(__builtin_return_address(0));
  return __libc_realloc(p, n);
}
void* memalign(std::size_t a, std::size_t n) {
  rc::bench::count(__builtin_return_address(0));
  return __libc_memalign(a, n);
}
void* aligned_alloc(std::size_t a, std::size_t n) {
  rc::bench::count(__builtin_return_address(0));
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n) {
  rc::bench::count(__builtin_return_address(0));
  *out = __libc_memalign(a, n);
  return *out ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}
