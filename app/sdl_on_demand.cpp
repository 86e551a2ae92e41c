// The program's SDL and SDL_image functions, each opening the libraries the first time one is
// called. The program does not link them (`--as-needed` drops them, as every call lands here), so
// a run without a window, which calls none of them, starts without loading the window libraries
// and their ~50 dependencies. Each forwarder is defined with the header's own declaration, so the
// compiler checks its signature; a call the program adds needs its line here, and the
// `program_needs_no_sdl` test names a library that comes back. Tests link SDL as it is.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

enum class Library { Sdl, Image };

class SdlOnDemand {
 public:
  // The function `name` of the library, opening it (SDL before SDL_image) on first use. A missing
  // library ends the program with the loader's reason: the window cannot be made without it.
  static void* symbol(Library library, const char* name) {
    static void* const sdl = open("libSDL2-2.0.so.0");
    opened_.store(true, std::memory_order_release);
    void* handle = sdl;
    if (library == Library::Image) {
      static void* const image = open("libSDL2_image-2.0.so.0");
      handle = image;
    }
    void* f = dlsym(handle, name);
    if (!f) fail(name);
    return f;
  }
  static bool opened() { return opened_.load(std::memory_order_acquire); }

 private:
  static void* open(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) fail(file);
    return handle;
  }
  [[noreturn]] static void fail(const char* what) {
    const char* reason = dlerror();
    std::fprintf(stderr, "rcflight: cannot load %s: %s\n", what, reason ? reason : "not found");
    std::_Exit(1);
  }
  static inline std::atomic<bool> opened_{false};
};

}  // namespace

#define RC_LAZY(library, ret, name, params, args)                                                          \
  extern "C" ret name params {                                                                             \
    static const auto f = reinterpret_cast<decltype(&name)>(SdlOnDemand::symbol(Library::library, #name)); \
    return f args;                                                                                         \
  }

RC_LAZY(Image, int, IMG_Init, (int flags), (flags))
RC_LAZY(Image, SDL_Surface*, IMG_Load, (const char* file), (file))
RC_LAZY(Image, SDL_Surface*, IMG_LoadTyped_RW, (SDL_RWops * src, int freesrc, const char* type), (src, freesrc, type))
RC_LAZY(Image, SDL_Surface*, IMG_Load_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
RC_LAZY(Image, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))
RC_LAZY(Sdl, int, SDL_ConvertPixels,
        (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format, void* dst,
         int dst_pitch),
        (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch))
RC_LAZY(Sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, (SDL_Surface * src, Uint32 pixel_format, Uint32 flags),
        (src, pixel_format, flags))
RC_LAZY(Sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
        (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
        (pixels, width, height, depth, pitch, format))
RC_LAZY(Sdl, SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
        (title, x, y, w, h, flags))
RC_LAZY(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
RC_LAZY(Sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
RC_LAZY(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
RC_LAZY(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
RC_LAZY(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
RC_LAZY(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
RC_LAZY(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
RC_LAZY(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
RC_LAZY(Sdl, void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller))
RC_LAZY(Sdl, Sint16, SDL_GameControllerGetAxis, (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis),
        (gamecontroller, axis))
RC_LAZY(Sdl, SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller), (gamecontroller))
RC_LAZY(Sdl, SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
RC_LAZY(Sdl, const char*, SDL_GetCurrentVideoDriver, (), ())
RC_LAZY(Sdl, const char*, SDL_GetError, (), ())
RC_LAZY(Sdl, const char*, SDL_GetHint, (const char* name), (name))
RC_LAZY(Sdl, const Uint8*, SDL_GetKeyboardState, (int* numkeys), (numkeys))
RC_LAZY(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
RC_LAZY(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
RC_LAZY(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick))
RC_LAZY(Sdl, int, SDL_LockSurface, (SDL_Surface * surface), (surface))
RC_LAZY(Sdl, int, SDL_OpenURL, (const char* url), (url))
RC_LAZY(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
RC_LAZY(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
RC_LAZY(Sdl, SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size))
RC_LAZY(Sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
RC_LAZY(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
RC_LAZY(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
RC_LAZY(Sdl, void, SDL_StartTextInput, (), ())
RC_LAZY(Sdl, void, SDL_StopTextInput, (), ())
RC_LAZY(Sdl, void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))

// The web client's worker calls this as it ends; with SDL never opened there is nothing to free.
extern "C" void SDL_TLSCleanup(void) {
  if (!SdlOnDemand::opened()) return;
  static const auto f =
      reinterpret_cast<decltype(&SDL_TLSCleanup)>(SdlOnDemand::symbol(Library::Sdl, "SDL_TLSCleanup"));
  f();
}
