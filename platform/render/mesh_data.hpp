#pragma once
// Triangle meshes on the CPU side: the procedural shapes of Primitive (unit size, centred) and
// the terrain's heightfield. Triangles wind counter-clockwise about their outward normal in scene
// numbers; the renderer's z flip turns that into clockwise front faces in GL.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace rc {

struct Vertex {
  vec3 position;
  vec3 normal;
  vec4 color;
};

// A run of a mesh's indices that can be drawn on its own, with the box around its vertices.
struct MeshPart {
  std::uint32_t first = 0, count = 0;
  vec3 lo{0.0f}, hi{0.0f};
};

// The same ground as a terrain part with fewer triangles: it uses every other sample of the form
// before inside the part while the part's border keeps every sample, so that neighbouring parts
// drawn in any form meet without gaps. `error` is the largest height by which it departs from
// the full part.
struct CoarserForm {
  std::uint32_t first = 0, count = 0;
  float error = 0.0f;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  // Empty when the mesh is only drawn whole.
  std::vector<MeshPart> parts;
  // Terrain only: each part's coarser forms, finest first.
  std::vector<std::vector<CoarserForm>> coarser;

  bool empty() const { return indices.empty(); }
  // Adds a triangle, turned if needed so it winds about its vertices' normals.
  void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

// The shapes a Primitive may name; anything else answers an empty mesh.
//   box, sphere: 1 across; cylinder, cone: diameter 1 and height 1 along y;
//   torus: outer diameter 1 in the xz plane, tube 0.3; plane: 1 x 1 in xz facing up.
// Round shapes use `segments` (clamped to 3..128) around their axis.
MeshData make_shape(std::string_view shape, int segments);

// A heightfield of `columns` x `rows` samples (row-major, x along a row, z across rows) spaced
// `spacing` apart, its first sample at `origin` + (0, height, 0). Colour goes from grass in the
// low ground to rock on the high and steep ground. With `block` > 0 the triangles come in parts
// of up to `block` x `block` cells, so the parts out of view can be left out, each with its
// coarser forms (cells 2, 4, 8... samples across, while they divide the part and it is at least
// two of them across) after all the parts' full triangles.
MeshData make_terrain(const std::vector<float>& heights, int columns, int rows, vec2 spacing, vec3 origin,
                      int block = 0);

}  // namespace rc
