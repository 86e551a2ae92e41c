#pragma once
// The GL renderer: after each frame it draws the scene's cameras and the UI into its surface,
// filling it, and swaps; screenshots read the drawn picture back.
#include <memory>
#include <string>

#include "platform/render/renderer.hpp"
#include "platform/window/gl_surface.hpp"
#include "platform/window/sdl_platform.hpp"

namespace rc {

class SceneRenderer;
class UiRenderer;

class GlRenderer final : public Renderer {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class GlRenderer;
    Key() = default;
  };
  GlRenderer(Key, Engine& engine, GlSurface& surface);
  // Builds the shaders and the font and joins the engine's Render phase; null with a message in
  // `error` when they cannot be set up.
  static std::unique_ptr<GlRenderer> create(Engine& engine, GlSurface& surface, const WindowOptions& options,
                                            std::string* error);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void after_frame() override;
  bool save_screenshot(const std::string& path) override;
  const RenderStats& stats() const override { return stats_; }
  // Writes the next drawn frame to a PNG.
  void request_screenshot(const std::string& path) { screenshot_path_ = path; }
  bool capture_next_frame(FrameSink sink) override {
    capture_ = std::move(sink);
    return true;
  }

 private:
  void render();
  bool write_screenshot(const std::string& path);

  Engine& engine_;
  GlSurface& surface_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  Viewport vp_;
  int dw_ = kReferenceWidth, dh_ = kReferenceHeight;
  std::string screenshot_path_;
  FrameSink capture_;
  RenderStats stats_;
};

// A window and its two backends, as a windowed run plugs them in.
struct GlWindow {
  std::unique_ptr<GlSurface> surface;
  std::unique_ptr<SdlPlatform> platform;
  std::unique_ptr<GlRenderer> renderer;
};

// Opens the window with the SDL device backend and the GL renderer; empty with a message in
// `error` when there is no display or no GLES 3.0.
GlWindow open_gl_window(Engine& engine, Input& input, const WindowOptions& options, std::string* error);
// The same over a surface opened before the engine existed (the window comes up while other
// start-up work runs); empty with a message in `error` when the renderer cannot be set up.
GlWindow attach_gl_window(Engine& engine, Input& input, std::unique_ptr<GlSurface> surface,
                          const WindowOptions& options, std::string* error);

}  // namespace rc
