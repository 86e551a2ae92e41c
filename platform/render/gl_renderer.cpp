/*
 * Draws each frame into the window's back buffer and then shows it. Set-up picks a font, builds
 * the scene and UI renderers, and joins the engine's Render phase only once both exist. Each frame
 * then clears the surface, draws the scene, lays the UI over it, serves a pending screenshot or
 * capture, and swaps. The drawable size recorded while drawing is the one the readbacks use, so a
 * picture must be drawn before it is read.
 */
#include "platform/render/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>

#include "platform/content/content_files.hpp"
#include "platform/render/gl/screenshot.hpp"
#include "platform/render/scene_renderer.hpp"
#include "platform/render/ui_renderer.hpp"

namespace rc {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

constexpr const char* kBundledFont = "fonts/DejaVuSans.ttf";

// The option's font, else the content's own (through its index or archive when it has one),
// else the system's.
FontAtlas::Source font_for(const WindowOptions& o, Log& log) {
  if (!o.font_path.empty()) return {o.font_path, {}};
  if (o.content_dir.empty()) return {kSystemFont, {}};
  std::string why;
  // When the content cannot be opened, or does not list the font, the plain file lookup below
  // still gets its turn; only a listed font that fails to read is logged.
  if (const auto files = ContentFiles::open(o.content_dir, &why); files && files->has(kBundledFont)) {
    FontAtlas::Source font{kBundledFont, {}};
    if (files->read(kBundledFont, font.bytes, why)) return font;
    log.error("Font: cannot read " + std::string(kBundledFont) + ": " + why);
  }
  std::error_code ec;
  const auto bundled = std::filesystem::path(o.content_dir) / kBundledFont;
  // With `ec` passed, a missing or unreachable path answers false instead of throwing.
  if (std::filesystem::is_regular_file(bundled, ec)) return {bundled.string(), {}};
  return {kSystemFont, {}};
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

GlRenderer::GlRenderer(Key, Engine& engine, GlSurface& surface) : engine_(engine), surface_(surface) {}

std::unique_ptr<GlRenderer> GlRenderer::create(Engine& engine, GlSurface& surface, const WindowOptions& options,
                                               std::string* error) {
  auto r = std::make_unique<GlRenderer>(Key(), engine, surface);
  std::string why;
  const ProgramCache programs(options.program_cache_dir);
  r->scene_ = SceneRenderer::create(&why, &programs);
  if (!r->scene_) {
    if (error) *error = "The scene shaders did not build: " + why;
    return nullptr;
  }
  r->ui_ = UiRenderer::create(font_for(options, engine.log()), options.content_dir, engine.log(), &why, &programs);
  if (!r->ui_) {
    if (error) *error = "The UI could not be set up: " + why;
    return nullptr;
  }
  // Joined last, so the engine is never handed a half-built renderer. It keeps this raw pointer
  // until the destructor takes it back, so the engine must outlive the renderer.
  engine.add_listener(FramePhase::Render, r.get());
  return r;
}

GlRenderer::~GlRenderer() { engine_.remove_listener(this); }

void GlRenderer::render() {
  const auto start = std::chrono::steady_clock::now();
  const vec2 d = surface_.drawable_size();
  dw_ = int(d.x);
  dh_ = int(d.y);
  vp_ = screen_viewport(dw_, dh_);
  // A clear obeys the scissor box, so the test goes off first to let black reach the whole
  // surface, including whatever `vp_` leaves out.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw_, dh_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene_->draw(engine_, vp_);
  ui_->draw(engine_, vp_);
  stats_.draw_calls = scene_->draw_calls() + ui_->draw_calls();
  // Taken before any readback or swap, so neither counts as frame time.
  stats_.cpu_ms = ms_since(start);
  stats_.static_in_view = scene_->statics().primitives_in_view();
  stats_.static_drawn = scene_->statics().primitives_drawn();
  stats_.occlusion_us = scene_->statics().occlusion_us();
  stats_.occlusion_wait_us = scene_->statics().wait_us();
  stats_.static_check_us = scene_->statics().check_us();
}

bool GlRenderer::write_screenshot(const std::string& path) {
  std::string why;
  if (write_png(path, dw_, dh_, read_pixels(dw_, dh_), &why)) return true;
  engine_.log().error("Screenshot not written: " + why);
  return false;
}

void GlRenderer::after_frame() {
  render();
  // Both readbacks come before the swap, after which the back buffer's contents are undefined.
  // Each request is dropped once served, even if the PNG could not be written.
  if (!screenshot_path_.empty()) {
    write_screenshot(screenshot_path_);
    screenshot_path_.clear();
  }
  if (capture_) {
    capture_(dw_, dh_, read_pixels(dw_, dh_));
    capture_ = nullptr;
  }
  surface_.swap();
}

bool GlRenderer::save_screenshot(const std::string& path) {
  // Drawn afresh because the last frame was already swapped away; with no swap here, the window
  // keeps showing that frame.
  render();
  return write_screenshot(path);
}

GlWindow open_gl_window(Engine& engine, Input& input, const WindowOptions& options, std::string* error) {
  std::unique_ptr<GlSurface> surface = GlSurface::open(options, error);
  if (!surface) return {};
  return attach_gl_window(engine, input, std::move(surface), options, error);
}

GlWindow attach_gl_window(Engine& engine, Input& input, std::unique_ptr<GlSurface> surface,
                          const WindowOptions& options, std::string* error) {
  GlWindow w;
  w.surface = std::move(surface);
  w.renderer = GlRenderer::create(engine, *w.surface, options, error);
  // The surface was moved into `w`, so failure closes it too.
  if (!w.renderer) return {};
  w.platform = std::make_unique<SdlPlatform>(engine, input, *w.surface);
  return w;
}

}  // namespace rc
