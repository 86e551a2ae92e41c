// Sections, in order:
//   the shaders                  the frame block and the lit, static and sky programs
//   view helpers                 shape_index, view_planes, sphere_in_view
//   meshes                       create, shape_mesh, distant_mesh, terrain_mesh, prepare_meshes
//   a frame                      collect (the walk), draw, draw_sky, gather_visible, draw_terrains,
//                                draw_camera
#include "platform/render/scene_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <limits>
#include <numbers>
#include <span>

#include "platform/physics/terrain.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/primitive.hpp"

namespace rc {

namespace {

// Per camera, in one uniform buffer; laid out as FrameBlock below.
#define RC_FRAME_BLOCK               \
  "layout(std140) uniform Frame {\n" \
  "  mat4 u_view_proj;\n"            \
  "  vec4 u_eye;\n"                  \
  "  vec4 u_light_dir;\n"            \
  "  vec4 u_light_color;\n"          \
  "  vec4 u_ambient;\n"              \
  "  vec4 u_fog_color;\n"            \
  "  vec4 u_fog_range;\n"            \
  "};\n"

// The model matrix is position, rotation and scale, so its inverse transpose is the matrix
// itself with each column divided by its squared length: the normal needs no matrix of its own.
// Light and fog are worked out per vertex: the shapes' faces and the terrain's cells are small
// next to the fog's depth and the light's changes, and a software rasteriser shades many more
// pixels than vertices.
constexpr const char* kLitVertex = "#version 300 es\n" RC_FRAME_BLOCK R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_tint;
out vec4 v_color;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  mat3 m = mat3(a_model);
  vec3 squared = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = normalize(m * (a_normal / max(squared, vec3(1e-30))));
  float diffuse = max(dot(n, -u_light_dir.xyz), 0.0);
  vec4 color = a_color * a_tint;
  vec3 c = color.rgb * (u_ambient.rgb + u_light_color.rgb * diffuse);
  float fog = 0.0;
  if (u_fog_range.y > u_fog_range.x)
    fog = clamp((distance(world.xyz, u_eye.xyz) - u_fog_range.x) / (u_fog_range.y - u_fog_range.x), 0.0, 1.0);
  v_color = vec4(mix(c, u_fog_color.rgb, fog), color.a);
  gl_Position = u_view_proj * world;
}
)";

constexpr const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = v_color;
}
)";

#undef RC_FRAME_BLOCK

struct FrameBlock {
  mat4 view_proj;
  vec4 eye, light_dir, light_color, ambient, fog_color, fog_range;
};

// One triangle covering the viewport; each pixel finds its view ray and shades from the horizon
// colour to the colour overhead. The ray's far point through the inverse view-projection is
// linear across the screen, so it is worked out per vertex.
constexpr const char* kSkyVertex = R"(#version 300 es
uniform mat4 u_inv;
out vec4 v_far;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_far = u_inv * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  vec3 ray = v_far.xyz / v_far.w - u_eye;
  float t = pow(clamp(ray.y * inversesqrt(dot(ray, ray)), 0.0, 1.0), 0.6);
  o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Terrain parts per side at most, and cells per side of a part at least: parts out of view are
// left out, and each part in view is drawn in the coarsest form that looks the same from where
// the camera is. Parts of 16 cells keep the near ground drawn in full small (the game's 161
// samples: 10 x 10 parts) and still have forms of 2, 4 and 8 cells across.
constexpr int kTerrainPartsPerSide = 10;
constexpr int kTerrainMinBlock = 16;

constexpr int kMaxSegments = 128;
constexpr int kFirstRoundShape = 2;  // shapes from here on have segments
constexpr int kSphereShape = 4;
constexpr const char* kShapes[] = {"box", "plane", "cylinder", "cone", "sphere", "torus"};
constexpr int kShapeCount = int(std::size(kShapes));

int shape_index(const std::string& shape) {
  for (int i = 0; i < kShapeCount; ++i)
    if (shape == kShapes[i]) return i;
  return -1;
}

// The six planes of a clip matrix's view volume, normalised, inside where positive.
std::array<vec4, 6> view_planes(const mat4& m) {
  const vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<vec4, 6> p{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (vec4& q : p) q /= std::max(glm::length(vec3(q)), 1e-20f);
  return p;
}

bool sphere_in_view(const std::array<vec4, 6>& planes, vec4 sphere) {
  for (const vec4& q : planes)
    if (glm::dot(vec3(q), vec3(sphere)) + q.w < -sphere.w) return false;
  return true;
}

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(std::string* error, const ProgramCache* programs) {
  auto r = std::make_unique<SceneRenderer>(Key());
  r->lit_ = GlProgram::build(kLitVertex, kLitFragment, error, programs);
  if (!r->lit_) return nullptr;
  r->sky_ = GlProgram::build(kSkyVertex, kSkyFragment, error, programs);
  if (!r->sky_) return nullptr;
  const GLuint block = glGetUniformBlockIndex(r->lit_.id(), "Frame");
  if (block == GL_INVALID_INDEX) {
    if (error) *error = "the lit shader has no Frame block";
    return nullptr;
  }
  glUniformBlockBinding(r->lit_.id(), block, 0);
  glGenBuffers(1, &r->frame_ubo_);
  r->u_sky_inv_ = r->sky_.uniform("u_inv");
  r->u_sky_eye_ = r->sky_.uniform("u_eye");
  r->u_sky_top_ = r->sky_.uniform("u_top");
  r->u_sky_horizon_ = r->sky_.uniform("u_horizon");
  glGenVertexArrays(1, &r->sky_vao_);
  r->mesh_ids_.assign(std::size_t(kShapeCount) * (kMaxSegments + 1), 0);
  return r;
}

SceneRenderer::SceneRenderer(Key) {}

SceneRenderer::~SceneRenderer() {
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (frame_ubo_) glDeleteBuffers(1, &frame_ubo_);
}

int SceneRenderer::shape_mesh(int index, int segments) {
  if (index < 0) return -1;
  const bool round = index >= kFirstRoundShape;
  const int segs = round ? std::clamp(segments, 3, kMaxSegments) : 0;
  int& id = mesh_ids_[std::size_t(index * (kMaxSegments + 1) + segs)];
  if (!id) {
    meshes_.push_back(std::make_unique<GlMesh>(make_shape(kShapes[index], segs)));
    group_start_.resize(meshes_.size() + 1);
    id = int(meshes_.size());
    // Its distant levels too, so that a shape coming into view far away finds them made.
    if (round)
      for (int s = segments / 2; s >= kMinDistantSegments; s /= 2) shape_mesh(index, s);
  }
  return meshes_[std::size_t(id - 1)]->empty() ? -1 : id - 1;
}

// A round shape far away is drawn with fewer segments, halved while its outline stays within
// half a pixel of the round one: a polygon of n sides around a circle r pixels wide departs from
// it by about r π² / (2 n²).
int SceneRenderer::distant_mesh(const Item& it, vec3 eye, float pixels_per_unit) {
  if (it.shape < kFirstRoundShape || it.segments < 2 * kMinDistantSegments) return it.mesh_id;
  const float distance = glm::length(vec3(it.bounds) - eye) - it.bounds.w;
  if (distance <= 0.0f) return it.mesh_id;
  const float pixels = it.round_radius * pixels_per_unit / distance;
  const float needed = std::numbers::pi_v<float> * std::sqrt(pixels / (2.0f * kOutlineTolerance));
  int segments = it.segments;
  while (segments / 2 >= kMinDistantSegments && float(segments / 2) >= needed) segments /= 2;
  return segments == it.segments ? it.mesh_id : shape_mesh(it.shape, segments);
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
    const int block = std::max(kTerrainMinBlock, (n - 1 + kTerrainPartsPerSide - 1) / kTerrainPartsPerSide);
    m.mesh = GlMesh(make_terrain(t.heights(), n, n, t.cell_size(), vec3(-ext.x * 0.5f, 0.0f, -ext.y * 0.5f), block));
    visible_.reserve(m.mesh.parts().size());  // room for every part in view, made with the mesh
  }
  m.seen = true;
  return m.mesh;
}

void SceneRenderer::collect(const GameObject& obj, const Pose* parent, Frame& f) {
  if (!obj.active_self() || (obj.is_static() && statics_.batched(obj))) return;
  // The same arithmetic as Transform's world position, rotation and scale, once per object.
  const Transform& t = obj.transform();
  const Pose pose = parent ? Pose{parent->position + parent->rotation * (parent->scale * t.local_position),
                                  parent->rotation * t.local_rotation, parent->scale * t.local_scale}
                           : Pose{t.local_position, t.local_rotation, t.local_scale};
  for (const auto& c : obj.components()) {
    if (!c->enabled()) continue;
    if (const auto* prim = dynamic_cast<const Primitive*>(c.get())) {
      if (prim->color.a <= 0.0f) continue;
      const int shape = shape_index(prim->shape);
      const int id = shape_mesh(shape, prim->segments);
      if (id < 0) continue;
      const mat4 model = model_matrix(pose.position, pose.rotation, pose.scale * prim->size);
      // A shape fills at most the unit box about its centre.
      const float radius =
          0.5f * std::sqrt(glm::dot(vec3(model[0]), vec3(model[0])) + glm::dot(vec3(model[1]), vec3(model[1])) +
                           glm::dot(vec3(model[2]), vec3(model[2])));
      // Round about the local y axis; a sphere's rings follow the segments too.
      const float across = std::max(glm::length(vec3(model[0])), glm::length(vec3(model[2])));
      const float round_radius =
          0.5f * (shape == kSphereShape ? std::max(across, glm::length(vec3(model[1]))) : across);
      f.items.push_back({meshes_[std::size_t(id)].get(),
                         id,
                         shape,
                         prim->segments,
                         round_radius,
                         {model, prim->color},
                         vec4(pose.position, radius)});
    } else if (const auto* cam = dynamic_cast<const Camera*>(c.get())) {
      f.cameras.push_back(cam);
    } else if (const auto* terrain = dynamic_cast<const Terrain*>(c.get())) {
      const GlMesh& mesh = terrain_mesh(*terrain);
      if (!mesh.empty()) {
        const mat4 model = model_matrix(pose.position, pose.rotation, pose.scale);
        f.items.push_back({&mesh, -1, -1, 0, 0.0f, {model, vec4(1.0f)}, vec4(0.0f)});
        if (!f.ground) {
          f.ground = terrain;
          f.ground_model = model;
        }
      }
    } else if (const auto* light = dynamic_cast<const Light*>(c.get())) {
      if (!f.light) f.light = light;
    }
  }
  for (const auto& ch : obj.children()) collect(*ch, &pose, f);
}

// The shapes of a new scene, shown or not yet, get their meshes in its first frame, so that
// a shape turned on in play (the next ring) finds them made.
std::size_t SceneRenderer::prepare_meshes(const GameObject& obj) {
  std::size_t n = 0;
  for (const auto& c : obj.components()) {
    if (const auto* prim = dynamic_cast<const Primitive*>(c.get())) {
      shape_mesh(shape_index(prim->shape), prim->segments);
      ++n;
    } else if (dynamic_cast<const Terrain*>(c.get())) {
      ++n;
    }
  }
  for (const auto& ch : obj.children()) n += prepare_meshes(*ch);
  return n;
}

int SceneRenderer::draw(const Engine& engine, const Viewport& vp) {
  if (engine.scene_loads().size() != loads_seen_) {
    loads_seen_ = engine.scene_loads().size();
    std::size_t n = 0;
    engine.for_each_root([&](const GameObject& root) { n += prepare_meshes(root); });
    // Room for all of them in view at once, so that more coming into view asks for none.
    frame_.items.reserve(n);
    opaque_.reserve(n);
    blended_.reserve(n);
    terrain_.reserve(n);
    staged_.reserve(n);
  }
  Frame& f = frame_;
  f.cameras.clear();
  f.items.clear();
  f.light = nullptr;
  f.ground = nullptr;
  for (auto& [t, m] : terrains_) m.seen = false;
  statics_.update(engine);
  engine.for_each_root([&](const GameObject& root) { collect(root, nullptr, f); });
  statics_.set_ground(f.ground, f.ground_model);
  std::erase_if(terrains_, [](const auto& e) { return !e.second.seen; });
  // Cameras by depth, equal depths in scene order: an insertion sort over the few cameras, because
  // std::stable_sort asks the heap for a buffer every frame.
  for (std::size_t i = 1; i < f.cameras.size(); ++i)
    for (std::size_t j = i; j > 0 && f.cameras[j]->depth < f.cameras[j - 1]->depth; --j)
      std::swap(f.cameras[j], f.cameras[j - 1]);
  draw_calls_ = 0;
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  for (const Camera* cam : f.cameras) draw_camera(*cam, f, vp);
  // A batched subtree that stopped being batchable (a primitive turned see-through) was left out
  // of the walk as batched: the frame again, with the batches as they are now.
  if (statics_.settle()) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return draw(engine, vp);
  }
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

// Fills staged_ for one camera: the opaque primitives in view grouped by mesh (counted, then
// placed), then the terrains, then the see-through primitives in scene order.
void SceneRenderer::gather_visible(const Frame& f, const mat4& view_proj, vec3 eye, float pixels_per_unit) {
  const std::array<vec4, 6> planes = view_planes(view_proj);
  opaque_.clear();
  blended_.clear();
  terrain_.clear();
  std::fill(group_start_.begin(), group_start_.end(), 0);
  for (std::size_t i = 0; i < f.items.size(); ++i) {
    const Item& it = f.items[i];
    if (it.mesh_id < 0) {
      terrain_.push_back(int(i));
    } else if (sphere_in_view(planes, it.bounds)) {
      if (it.instance.tint.a < 1.0f) {
        blended_.push_back(int(i));
      } else {
        const int mesh = distant_mesh(it, eye, pixels_per_unit);
        opaque_.push_back({int(i), mesh});
        ++group_start_[std::size_t(mesh) + 1];
      }
    }
  }
  for (std::size_t m = 1; m < group_start_.size(); ++m) group_start_[m] += group_start_[m - 1];
  staged_.resize(opaque_.size() + terrain_.size() + blended_.size());
  // Placed with the group starts moving up as they fill; each then ends where the next began.
  for (const auto& [i, mesh] : opaque_) staged_[group_start_[std::size_t(mesh)]++] = f.items[std::size_t(i)].instance;
  std::size_t at = opaque_.size();
  for (int i : terrain_) staged_[at++] = f.items[std::size_t(i)].instance;
  for (int i : blended_) staged_[at++] = f.items[std::size_t(i)].instance;
  instances_.upload(staged_);
}

void SceneRenderer::draw_terrains(const Frame& f, const mat4& view_proj, vec3 eye, float pixels_per_unit) {
  std::size_t instance = opaque_.size();
  for (int i : terrain_) {
    const Item& it = f.items[std::size_t(i)];
    const mat4& model = it.instance.model;
    const mat4 mvp = view_proj * model;
    // A height error of the terrain's own units spans at most `rise` pixels per unit of distance.
    const vec3 local_eye = vec3(glm::inverse(model) * vec4(eye, 1.0f));
    const float shortest =
        std::min({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
    const float rise = glm::length(vec3(model[1])) * pixels_per_unit / std::max(shortest, 1e-20f);
    visible_.clear();
    const auto& parts = it.mesh->parts();
    const auto& coarser = it.mesh->coarser();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const MeshPart& p = parts[k];
      if (!box_in_view(mvp, p.lo, p.hi)) continue;
      const float away = glm::length(glm::clamp(local_eye, p.lo, p.hi) - local_eye);
      TerrainRange r{p.first, p.count};
      for (const CoarserForm& c : k < coarser.size() ? std::span(coarser[k]) : std::span<const CoarserForm>()) {
        if (c.error * rise > kTerrainTolerance * away) break;
        r = {c.first, c.count};
      }
      visible_.push_back(r);
    }
    // In index order, where neighbouring parts drawn in one form follow each other: each run is
    // one draw. The full parts come first, and they are the near ones.
    std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t runs = 0;
    for (const TerrainRange& r : visible_) {
      if (runs && visible_[runs - 1].first + visible_[runs - 1].count == r.first)
        visible_[runs - 1].count += r.count;
      else
        visible_[runs++] = r;
    }
    visible_.resize(runs);
    if (it.mesh->parts().empty() || !visible_.empty()) {
      it.mesh->bind();
      instances_.bind_at(instance);
    }
    if (it.mesh->parts().empty()) {
      it.mesh->draw(1);
      ++draw_calls_;
    }
    for (const TerrainRange& r : visible_) {
      it.mesh->draw(r.first, r.count, 1);
      ++draw_calls_;
    }
    ++instance;
  }
}

void SceneRenderer::draw_camera(const Camera& cam, const Frame& f, const Viewport& vp) {
  const Transform& t = cam.object().transform();
  const vec3 eye = t.position();
  const mat4 view_proj =
      projection_matrix(cam.fieldOfView, float(vp.width) / float(vp.height), cam.nearClip, cam.farClip) *
      view_matrix(eye, t.rotation());
  // The shapes' outlines are judged in pixels: one unit at unit distance spans this many.
  const float pixels_per_unit = 0.5f * float(vp.height) / std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  // The static batches' pick runs on their worker while the rest of the scene goes to GL.
  // As the frame block's fog range below.
  const float fog_end = std::min(cam.fogEnd, cam.farClip);
  statics_.start_draw(view_proj, eye, pixels_per_unit, {vp.width, vp.height},
                      fog_end > cam.fogStart ? fog_end : std::numeric_limits<float>::infinity());
  glDepthMask(GL_TRUE);
  if (cam.clearDepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  FrameBlock block{view_proj,
                   vec4(eye, 1.0f),
                   vec4(glm::normalize(vec3(0.4f, -0.8f, 0.45f)), 0.0f),
                   vec4(1.0f, 0.97f, 0.9f, 0.0f),
                   vec4(0.42f, 0.45f, 0.5f, 0.0f),
                   vec4(vec3(cam.horizonColor), 0.0f),
                   vec4(cam.fogStart, std::min(cam.fogEnd, cam.farClip), 0.0f, 0.0f)};
  if (f.light) {
    block.light_dir = vec4(f.light->transform().forward(), 0.0f);
    block.light_color = vec4(vec3(f.light->color) * f.light->intensity, 0.0f);
    block.ambient = vec4(vec3(f.light->ambient), 0.0f);
  }
  glBindBuffer(GL_UNIFORM_BUFFER, frame_ubo_);
  glBufferData(GL_UNIFORM_BUFFER, sizeof block, &block, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, frame_ubo_);
  gather_visible(f, view_proj, eye, pixels_per_unit);

  lit_.use();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the view matrix mirrors z, so outward counter-clockwise faces arrive clockwise
  // The objects before the ground they stand on: where the runway or a hill's tree covers the
  // terrain, the terrain's pixels then fail the depth test before they are shaded.
  std::size_t first = 0;
  for (std::size_t m = 0; m < meshes_.size(); ++m) {
    const std::size_t end = group_start_[m];
    if (end == first) continue;
    meshes_[m]->bind();
    instances_.bind_at(first);
    meshes_[m]->draw(GLsizei(end - first));
    ++draw_calls_;
    first = end;
  }
  draw_terrains(f, view_proj, eye, pixels_per_unit);
  // While the static batches' pick runs, what was sent so far goes to the rasteriser: a software
  // one shades it meanwhile, beside the pick or beside the batches' own submission.
  if (statics_.picking()) glFlush();
  // After the terrain, so the pick has had the time of everything above.
  draw_calls_ += statics_.finish_draw();
  // The sky after the opaque solids, so that it is shaded only where they left the far plane.
  if (!cam.clearDepthOnly) {
    draw_sky(cam, view_proj, eye);
    lit_.use();
  }
  // The see-through ones over them without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::size_t instance = opaque_.size() + terrain_.size();
  for (int i : blended_) {
    const GlMesh& mesh = *f.items[std::size_t(i)].mesh;
    mesh.bind();
    instances_.bind_at(instance++);
    mesh.draw(1);
    ++draw_calls_;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace rc
