#include "platform/render/scene_renderer.hpp"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/physics/terrain.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/primitive.hpp"

namespace rc {

namespace {

constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normal;
uniform vec4 u_tint;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
  v_world = (u_model * vec4(a_position, 1.0)).xyz;
  v_normal = u_normal * a_normal;
  v_color = a_color * u_tint;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_eye;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform vec2 u_fog_range;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, -u_light_dir), 0.0);
  vec3 c = v_color.rgb * (u_ambient + u_light_color * diffuse);
  float fog = 0.0;
  if (u_fog_range.y > u_fog_range.x)
    fog = clamp((distance(v_world, u_eye) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  o_color = vec4(mix(c, u_fog_color, fog), v_color.a);
}
)";

// One triangle covering the viewport; the fragment finds its view ray through the inverse
// view-projection and shades from the horizon colour to the colour overhead.
constexpr const char* kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
uniform mat4 u_inv;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  vec4 far = u_inv * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_eye);
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.6);
  o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Cells per side of a terrain part that is left out when out of view.
constexpr int kTerrainBlock = 16;

bool is_round(const std::string& shape) { return shape != "box" && shape != "plane"; }

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string* error) {
  auto r = std::make_unique<SceneRenderer>(Key());
  r->lit_ = GlProgram::build(kLitVertex, kLitFragment, error);
  if (!r->lit_) return nullptr;
  r->sky_ = GlProgram::build(kSkyVertex, kSkyFragment, error);
  if (!r->sky_) return nullptr;
  const GlProgram& p = r->lit_;
  r->u_mvp_ = p.uniform("u_mvp");
  r->u_model_ = p.uniform("u_model");
  r->u_normal_ = p.uniform("u_normal");
  r->u_tint_ = p.uniform("u_tint");
  r->u_eye_ = p.uniform("u_eye");
  r->u_light_dir_ = p.uniform("u_light_dir");
  r->u_light_color_ = p.uniform("u_light_color");
  r->u_ambient_ = p.uniform("u_ambient");
  r->u_fog_color_ = p.uniform("u_fog_color");
  r->u_fog_range_ = p.uniform("u_fog_range");
  r->u_sky_inv_ = r->sky_.uniform("u_inv");
  r->u_sky_eye_ = r->sky_.uniform("u_eye");
  r->u_sky_top_ = r->sky_.uniform("u_top");
  r->u_sky_horizon_ = r->sky_.uniform("u_horizon");
  glGenVertexArrays(1, &r->sky_vao_);
  return r;
}

SceneRenderer::SceneRenderer(Key) {}

SceneRenderer::~SceneRenderer() {
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

const GlMesh& SceneRenderer::shape_mesh(const std::string& shape, int segments) {
  const auto key = std::make_pair(shape, is_round(shape) ? std::clamp(segments, 3, 128) : 0);
  auto it = shapes_.find(key);
  if (it == shapes_.end()) it = shapes_.emplace(key, GlMesh(make_shape(shape, segments))).first;
  return it->second;
}

const GlMesh& SceneRenderer::terrain_mesh(const Terrain& t) {
  TerrainMesh& m = terrains_[&t];
  const int n = t.samples();
  const vec2 ext = t.extent();
  if (m.mesh.empty() || m.samples != n || m.extent != ext || m.min != t.min_height() || m.max != t.max_height()) {
    m.samples = n;
    m.extent = ext;
    m.min = t.min_height();
    m.max = t.max_height();
    m.mesh =
        GlMesh(make_terrain(t.heights(), n, n, t.cell_size(), vec3(-ext.x * 0.5f, 0.0f, -ext.y * 0.5f), kTerrainBlock));
  }
  m.seen = true;
  return m.mesh;
}

void SceneRenderer::collect(const GameObject& obj, Frame& f) {
  if (!obj.active_self()) return;
  for (const auto& c : obj.components()) {
    if (!c->enabled()) continue;
    if (const auto* cam = dynamic_cast<const Camera*>(c.get())) {
      f.cameras.push_back(cam);
    } else if (const auto* prim = dynamic_cast<const Primitive*>(c.get())) {
      const GlMesh& mesh = shape_mesh(prim->shape, prim->segments);
      if (mesh.empty() || prim->color.a <= 0.0f) continue;
      const Transform& t = obj.transform();
      f.items.push_back({&mesh, model_matrix(t.position(), t.rotation(), t.lossy_scale() * prim->size), prim->color});
    } else if (const auto* terrain = dynamic_cast<const Terrain*>(c.get())) {
      const GlMesh& mesh = terrain_mesh(*terrain);
      const Transform& t = obj.transform();
      if (!mesh.empty())
        f.items.push_back({&mesh, model_matrix(t.position(), t.rotation(), t.lossy_scale()), vec4(1.0f)});
    } else if (const auto* light = dynamic_cast<const Light*>(c.get())) {
      if (!f.light) f.light = light;
    }
  }
  for (const auto& ch : obj.children()) collect(*ch, f);
}

int SceneRenderer::draw(const Engine& engine, const Viewport& vp) {
  Frame& f = frame_;
  f.cameras.clear();
  f.items.clear();
  f.light = nullptr;
  for (auto& [t, m] : terrains_) m.seen = false;
  for (GameObject* root : engine.roots()) collect(*root, f);
  std::erase_if(terrains_, [](const auto& e) { return !e.second.seen; });
  std::stable_sort(f.cameras.begin(), f.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  draw_calls_ = 0;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  for (const Camera* cam : f.cameras) draw_camera(*cam, f, vp);
  glDisable(GL_SCISSOR_TEST);
  return int(f.cameras.size());
}

void SceneRenderer::draw_sky(const Camera& cam, const mat4& view_proj, vec3 eye) {
  sky_.use();
  glUniformMatrix4fv(u_sky_inv_, 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
  glUniform3fv(u_sky_eye_, 1, glm::value_ptr(eye));
  glUniform3fv(u_sky_top_, 1, glm::value_ptr(vec3(cam.clearColor)));
  glUniform3fv(u_sky_horizon_, 1, glm::value_ptr(vec3(cam.horizonColor)));
  // On the far plane: it passes the depth test only where nothing was drawn.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_CULL_FACE);
  ++draw_calls_;
}

void SceneRenderer::draw_camera(const Camera& cam, const Frame& f, const Viewport& vp) {
  const Transform& t = cam.object().transform();
  const vec3 eye = t.position();
  const mat4 view_proj =
      projection_matrix(cam.fieldOfView, float(vp.width) / float(vp.height), cam.nearClip, cam.farClip) *
      view_matrix(eye, t.rotation());
  glDepthMask(GL_TRUE);
  if (cam.clearDepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  vec3 light_dir = glm::normalize(vec3(0.4f, -0.8f, 0.45f));
  vec3 light_color(1.0f, 0.97f, 0.9f), ambient(0.42f, 0.45f, 0.5f);
  if (f.light) {
    light_dir = f.light->transform().forward();
    light_color = vec3(f.light->color) * f.light->intensity;
    ambient = vec3(f.light->ambient);
  }
  lit_.use();
  glUniform3fv(u_eye_, 1, glm::value_ptr(eye));
  glUniform3fv(u_light_dir_, 1, glm::value_ptr(light_dir));
  glUniform3fv(u_light_color_, 1, glm::value_ptr(light_color));
  glUniform3fv(u_ambient_, 1, glm::value_ptr(ambient));
  glUniform3fv(u_fog_color_, 1, glm::value_ptr(vec3(cam.horizonColor)));
  glUniform2f(u_fog_range_, cam.fogStart, std::min(cam.fogEnd, cam.farClip));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors z, so outward counter-clockwise faces arrive clockwise
  draw_items(f, view_proj, eye, false);
  // The sky after the opaque solids, so that it is shaded only where they left the far plane.
  if (!cam.clearDepthOnly) {
    draw_sky(cam, view_proj, eye);
    lit_.use();
  }
  // The see-through ones over them without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  draw_items(f, view_proj, eye, true);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::draw_items(const Frame& f, const mat4& view_proj, vec3 eye, bool blended) {
  for (const Item& it : f.items) {
    if ((it.tint.a < 1.0f) != blended) continue;
    const mat4 mvp = view_proj * it.model;
    const std::vector<MeshPart>& parts = it.mesh->parts();
    visible_.clear();
    if (parts.empty()) {
      if (!box_in_view(mvp, vec3(-0.5f), vec3(0.5f))) continue;  // a shape fills at most the unit box
    } else {
      // Nearest first, so the near hills hide the far ones before they are shaded.
      for (const MeshPart& p : parts) {
        if (!box_in_view(mvp, p.lo, p.hi)) continue;
        const vec3 d = vec3(it.model * vec4((p.lo + p.hi) * 0.5f, 1.0f)) - eye;
        visible_.push_back({glm::dot(d, d), &p});
      }
      if (visible_.empty()) continue;
      std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    glUniformMatrix4fv(u_mvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(u_normal_, 1, GL_FALSE, glm::value_ptr(glm::inverseTranspose(mat3(it.model))));
    glUniform4fv(u_tint_, 1, glm::value_ptr(it.tint));
    if (parts.empty()) {
      it.mesh->draw();
      ++draw_calls_;
    }
    for (const auto& [distance, part] : visible_) {
      it.mesh->draw(*part);
      ++draw_calls_;
    }
  }
}

}  // namespace rc
