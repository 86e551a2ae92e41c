// Counts the frames a program shows, for bench/pair_crrcsim.sh: preloaded into the game and into
// crrcsim, it wraps the SDL call each of them shows a frame with (SDL 2's SDL_GL_SwapWindow, SDL
// 1.2's SDL_GL_SwapBuffers). After SWAP_WARM seconds from the first frame it counts SWAP_MEASURE
// seconds of frames, then writes "FPS PID" to the file SWAP_OUT.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double setting(const char* name, double fallback) {
  const char* v = getenv(name);
  return v && *v ? atof(v) : fallback;
}

static void shown(void) {
  static double first = -1.0, start = -1.0;
  static long frames = 0, start_frames = 0;
  static int written = 0;
  const double t = now();
  ++frames;
  if (first < 0.0) first = t;
  if (start < 0.0 && t - first >= setting("SWAP_WARM", 5.0)) {
    start = t;
    start_frames = frames;
  }
  if (start < 0.0 || written || t - start < setting("SWAP_MEASURE", 10.0)) return;
  written = 1;
  const char* out = getenv("SWAP_OUT");
  FILE* f = out ? fopen(out, "w") : NULL;
  if (!f) return;
  fprintf(f, "%.3f %d\n", (double)(frames - start_frames) / (t - start), (int)getpid());
  fclose(f);
}

void SDL_GL_SwapWindow(void* window) {
  static void (*real)(void*);
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  shown();
}

void SDL_GL_SwapBuffers(void) {
  static void (*real)(void);
  if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
  real();
  shown();
}
