/*
 * Builds meshes by appending to one vertex array and one index array. The shape builders leave
 * winding to add_triangle, which reads the normals, so vertices must be in place before a triangle
 * names them. The terrain writes one vertex per height sample in row order and from then on reads
 * grid coordinates back out of vertex numbers. Its full triangles come first, part by part; the
 * coarser forms are further runs of indices over the same vertices.
 */
#include "platform/render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rc {

// The face's cross product is compared with the sum of the three normals, and b and c swap when
// the two point apart. A triangle without area gives zero and keeps the order it came in.
void MeshData::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
  const vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  const bool turned = glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f;
  indices.insert(indices.end(), {a, turned ? c : b, turned ? b : c});
}

namespace {

constexpr vec4 kWhite{1.0f};
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::uint32_t add_vertex(MeshData& m, vec3 p, vec3 n, vec4 c = kWhite) {
  m.vertices.push_back({p, n, c});
  return std::uint32_t(m.vertices.size() - 1);
}

// The corners may go round in either direction, but must go round, as the split runs from a to c.
// Four fresh vertices per call keep each face's normal to itself.
void add_quad(MeshData& m, vec3 a, vec3 b, vec3 c, vec3 d, vec3 n) {
  const auto i = add_vertex(m, a, n), j = add_vertex(m, b, n), k = add_vertex(m, c, n), l = add_vertex(m, d, n);
  m.add_triangle(i, j, k);
  m.add_triangle(i, k, l);
}

MeshData box() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      vec3 n(0.0f), u(0.0f), v(0.0f);
      n[axis] = sign;
      // The modulus wraps the two side axes: for axis 1 the face spans z, (1 + 1) % 3 = 2, and x,
      // (1 + 2) % 3 = 0.
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      const vec3 c = n * 0.5f;
      add_quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return m;
}

MeshData plane() {
  MeshData m;
  const vec3 up(0, 1, 0);
  add_quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, up);
  return m;
}

vec3 ring(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

// A disc at height y facing up (+1) or down (-1).
void add_cap(MeshData& m, int seg, float y, float facing) {
  const vec3 n(0, facing, 0);
  const auto centre = add_vertex(m, {0, y, 0}, n);
  const auto first = std::uint32_t(m.vertices.size());
  // The last rim vertex repeats the first one's place, so first + i + 1 needs no wrap in the final
  // triangle.
  for (int i = 0; i <= seg; ++i) add_vertex(m, ring(kTau * float(i) / float(seg), 0.5f, y), n);
  for (int i = 0; i < seg; ++i) m.add_triangle(centre, first + i, first + i + 1);
}

// The side of a cylinder (top radius 0.5) or a cone (top radius 0).
MeshData round_side(int seg, float top_radius) {
  MeshData m;
  const float slope = 0.5f - top_radius;  // radius lost over the unit height
  const auto first = std::uint32_t(m.vertices.size());
  for (int i = 0; i <= seg; ++i) {
    const float a = kTau * float(i) / float(seg);
    // The normal leans up by the radius lost: a cone's (cos a, 0.5, sin a) is square to its slant
    // (-0.5 cos a, 1, -0.5 sin a), while a cylinder's stays level.
    const vec3 n = glm::normalize(vec3(std::cos(a), slope, std::sin(a)));
    add_vertex(m, ring(a, 0.5f, -0.5f), n);
    // A cone gets an apex vertex for each angle, all in one place, so that each can hold the
    // normal of its own side.
    add_vertex(m, ring(a, top_radius, 0.5f), n);
  }
  for (int i = 0; i < seg; ++i) {
    const auto b0 = first + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    if (top_radius > 0.0f) m.add_triangle(b0, t0, t1);  // a cone's top edge is a point
    m.add_triangle(b0, t1, b1);
  }
  add_cap(m, seg, -0.5f, -1.0f);
  if (top_radius > 0.0f) add_cap(m, seg, 0.5f, 1.0f);
  return m;
}

MeshData sphere(int seg) {
  MeshData m;
  const int rings = std::max(2, seg / 2);
  for (int r = 0; r <= rings; ++r) {
    // phi runs from the bottom pole (y = -0.5) up to the top one.
    const float phi = std::numbers::pi_v<float> * float(r) / float(rings);
    for (int i = 0; i <= seg; ++i) {
      const float a = kTau * float(i) / float(seg);
      const vec3 n(std::sin(phi) * std::cos(a), -std::cos(phi), std::sin(phi) * std::sin(a));
      add_vertex(m, n * 0.5f, n);
    }
  }
  const auto row = std::uint32_t(seg + 1);
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i < seg; ++i) {
      const auto a = std::uint32_t(r) * row + std::uint32_t(i), b = a + 1, c = a + row, d = c + 1;
      // In the first row a and b meet at the pole, in the last c and d do, so those rows take one
      // triangle per segment: 8 segments and 4 rings give 48 triangles, not 64.
      if (r > 0) m.add_triangle(a, b, d);
      if (r < rings - 1) m.add_triangle(a, d, c);
    }
  return m;
}

MeshData torus(int seg) {
  MeshData m;
  // The tube's centre line lies at radius 0.35, so the outer edge reaches 0.35 + 0.15 = 0.5.
  constexpr float tube = 0.15f, major = 0.5f - tube;
  const int around = std::max(3, seg / 2);
  for (int i = 0; i <= seg; ++i) {
    const float a = kTau * float(i) / float(seg);
    const vec3 dir(std::cos(a), 0, std::sin(a));
    for (int j = 0; j <= around; ++j) {
      const float b = kTau * float(j) / float(around);
      const vec3 n = dir * std::cos(b) + vec3(0, std::sin(b), 0);
      add_vertex(m, dir * major + n * tube, n);
    }
  }
  const auto row = std::uint32_t(around + 1);
  for (int i = 0; i < seg; ++i)
    for (int j = 0; j < around; ++j) {
      const auto a = std::uint32_t(i) * row + std::uint32_t(j), b = a + 1, c = a + row, d = c + 1;
      m.add_triangle(a, b, d);
      m.add_triangle(a, d, c);
    }
  return m;
}

}  // namespace

MeshData make_shape(std::string_view shape, int segments) {
  const int seg = std::clamp(segments, 3, 128);
  if (shape == "box") return box();
  if (shape == "plane") return plane();
  if (shape == "cylinder") return round_side(seg, 0.5f);
  if (shape == "cone") return round_side(seg, 0.0f);
  if (shape == "sphere") return sphere(seg);
  if (shape == "torus") return torus(seg);
  return {};
}

namespace {

// Adds the triangle of three terrain samples facing up, whichever order they come in.
void add_ground_triangle(MeshData& m, int columns, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const auto x = [&](std::uint32_t i) { return long(i % std::uint32_t(columns)); };
  const auto z = [&](std::uint32_t i) { return long(i / std::uint32_t(columns)); };
  // Twice the signed area on the grid, in whole numbers so that no rounding can blur its sign.
  // With (x, z) of a = (0, 0), b = (0, 1) and c = (1, 1) it is 1 and the order stays; samples in
  // one line give 0 and add nothing.
  const long up = (z(b) - z(a)) * (x(c) - x(a)) - (x(b) - x(a)) * (z(c) - z(a));
  if (up == 0) return;
  m.indices.insert(m.indices.end(), {a, up > 0 ? b : c, up > 0 ? c : b});
}

// The largest height difference between the samples under the triangles indices[first, end)
// and the triangles' surface there.
float surface_error(const MeshData& m, int columns, std::size_t first, std::size_t end) {
  float worst = 0.0f;
  const auto cols = std::uint32_t(columns);
  for (std::size_t t = first; t + 2 < end; t += 3) {
    const std::uint32_t v[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
    long x[3], z[3];
    for (int k = 0; k < 3; ++k) x[k] = long(v[k] % cols), z[k] = long(v[k] / cols);
    // Not zero for triangles from add_ground_triangle, which drops those without area. Keeping the
    // sign makes the weights below right for either winding.
    const double area = double((x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]));
    for (long gz = std::min({z[0], z[1], z[2]}); gz <= std::max({z[0], z[1], z[2]}); ++gz)
      for (long gx = std::min({x[0], x[1], x[2]}); gx <= std::max({x[0], x[1], x[2]}); ++gx) {
        const double w1 = double((gx - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (gz - z[0])) / area;
        const double w2 = double((x[1] - x[0]) * (gz - z[0]) - (gx - x[0]) * (z[1] - z[0])) / area;
        const double w0 = 1.0 - w1 - w2;
        // A negative weight means the sample is outside the triangle. Samples on a shared edge may
        // be measured twice, which does not change the maximum.
        if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0) continue;
        const double on =
            w0 * m.vertices[v[0]].position.y + w1 * m.vertices[v[1]].position.y + w2 * m.vertices[v[2]].position.y;
        const float h = m.vertices[std::size_t(gz) * cols + std::size_t(gx)].position.y;
        worst = std::max(worst, float(std::abs(double(h) - on)));
      }
  }
  return worst;
}

// One coarser form of the part of samples [x0, x1] x [z0, z1], in cells `step` samples across.
// A cell inside is two triangles split like the full cells; a cell on the part's border is a
// fan about its centre sample through every sample of its border sides.
CoarserForm add_coarser(MeshData& m, int columns, int x0, int z0, int x1, int z1, int step) {
  // The count and the error are filled in once the run of indices starting here is complete.
  CoarserForm form{std::uint32_t(m.indices.size()), 0, 0.0f};
  const auto at = [&](int x, int z) { return std::uint32_t(z * columns + x); };
  std::vector<std::uint32_t> ring;
  for (int z = z0; z < z1; z += step)
    for (int x = x0; x < x1; x += step) {
      const int xe = x + step, ze = z + step;
      const bool south = z == z0, east = xe == x1, north = ze == z1, west = x == x0;
      if (!(south || east || north || west)) {
        add_ground_triangle(m, columns, at(x, z), at(x, ze), at(xe, ze));
        add_ground_triangle(m, columns, at(x, z), at(xe, ze), at(xe, z));
        continue;
      }
      // Round the cell's sides, each side's samples all where it lies on the border.
      ring.clear();
      // Each side leaves its end corner to the next. With step 4 a south side on the border adds x
      // to x + 3 and an inner side only its first corner, so a south-west corner cell has 4 + 1 +
      // 1 + 4 = 10 ring samples and as many triangles.
      for (int i = 0; i < step; i += south ? 1 : step) ring.push_back(at(x + i, z));
      for (int i = 0; i < step; i += east ? 1 : step) ring.push_back(at(xe, z + i));
      for (int i = 0; i < step; i += north ? 1 : step) ring.push_back(at(xe - i, ze));
      for (int i = 0; i < step; i += west ? 1 : step) ring.push_back(at(x, ze - i));
      // The step is a power of two from 2 up, so its half lands on a sample.
      const std::uint32_t centre = at(x + step / 2, z + step / 2);
      for (std::size_t i = 0; i < ring.size(); ++i)
        add_ground_triangle(m, columns, centre, ring[i], ring[(i + 1) % ring.size()]);
    }
  form.count = std::uint32_t(m.indices.size()) - form.first;
  form.error = surface_error(m, columns, form.first, m.indices.size());
  return form;
}

}  // namespace

MeshData make_terrain(const std::vector<float>& heights, int columns, int rows, vec2 spacing, vec3 origin, int block) {
  MeshData m;
  // Too small a grid or too few heights answers an empty mesh; surplus heights are ignored.
  if (columns < 2 || rows < 2 || heights.size() < std::size_t(columns) * std::size_t(rows)) return m;
  const auto h = [&](int x, int z) {
    return heights[std::size_t(std::clamp(z, 0, rows - 1)) * std::size_t(columns) +
                   std::size_t(std::clamp(x, 0, columns - 1))];
  };
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.begin() + std::ptrdiff_t(columns) * rows);
  // The floor keeps level ground from dividing by zero below.
  const float range = std::max(*hi - *lo, 1e-3f);
  const vec4 grass(0.30f, 0.52f, 0.22f, 1.0f), dry(0.55f, 0.60f, 0.30f, 1.0f), rock(0.50f, 0.47f, 0.44f, 1.0f);
  m.vertices.reserve(std::size_t(columns) * std::size_t(rows));
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      // The slopes across both neighbours, multiplied through by 2 * spacing.x * spacing.y to
      // avoid divisions. At the grid's border h repeats the edge sample for the missing neighbour.
      const vec3 n = glm::normalize(vec3((h(x - 1, z) - h(x + 1, z)) * spacing.y, 2.0f * spacing.x * spacing.y,
                                         (h(x, z - 1) - h(x, z + 1)) * spacing.x));
      const float t = (h(x, z) - *lo) / range;
      // Steepness starts at n.y = 0.85 and is full at 0.6; height brings in rock from t = 0.6 to
      // 1, and the stronger of the two wins.
      const float steep = std::clamp((0.85f - n.y) * 4.0f, 0.0f, 1.0f);
      const vec4 low = glm::mix(grass, dry, std::clamp(t * 2.0f, 0.0f, 1.0f));
      const vec4 c = glm::mix(low, rock, std::max(steep, std::clamp((t - 0.6f) * 2.5f, 0.0f, 1.0f)));
      m.vertices.push_back({origin + vec3(float(x) * spacing.x, h(x, z), float(z) * spacing.y), n, c});
    }
  m.indices.reserve(std::size_t(columns - 1) * std::size_t(rows - 1) * 6);
  // Without blocks a single pass covers the whole grid.
  const int bx = block > 0 ? block : columns - 1, bz = block > 0 ? block : rows - 1;
  for (int z0 = 0; z0 + 1 < rows; z0 += bz)
    for (int x0 = 0; x0 + 1 < columns; x0 += bx) {
      // Neighbouring parts share their border samples: 10 columns in blocks of 4 give parts from 0
      // to 4, 4 to 8 and 8 to 9.
      const int x1 = std::min(x0 + bx, columns - 1), z1 = std::min(z0 + bz, rows - 1);
      MeshPart part{std::uint32_t(m.indices.size()), 0, m.vertices[std::size_t(z0 * columns + x0)].position,
                    m.vertices[std::size_t(z0 * columns + x0)].position};
      for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
          const auto a = std::uint32_t(z * columns + x), b = a + 1, c = a + std::uint32_t(columns), d = c + 1;
          m.add_triangle(a, c, d);
          m.add_triangle(a, d, b);
        }
      if (block <= 0) continue;
      // Both ends are included, since the last cells' triangles reach the samples at x1 and z1.
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const vec3 p = m.vertices[std::size_t(z * columns + x)].position;
          part.lo = glm::min(part.lo, p);
          part.hi = glm::max(part.hi, p);
        }
      part.count = std::uint32_t(m.indices.size()) - part.first;
      m.parts.push_back(part);
    }
  if (block <= 0) return m;
  // coarser[i] belongs to parts[i], so the loops below must visit the parts in the same order as
  // above.
  m.coarser.resize(m.parts.size());
  // Form by form, each in the parts' order, so that neighbouring parts drawn in one form are
  // one run of indices.
  for (std::size_t level = 0;; ++level) {
    const int step = 2 << level;
    bool any = false;
    std::size_t index = 0;
    for (int z0 = 0; z0 + 1 < rows; z0 += bz)
      for (int x0 = 0; x0 + 1 < columns; x0 += bx) {
        const int x1 = std::min(x0 + bx, columns - 1), z1 = std::min(z0 + bz, rows - 1);
        std::vector<CoarserForm>& forms = m.coarser[index++];
        // A part that misses one form gets no later ones, so forms[i] is the one with step 2 << i.
        if (forms.size() != level) continue;  // a finer form was not possible
        // A part of 16 x 16 cells takes steps 2, 4 and 8; one 9 cells wide takes none, as 9 is
        // odd.
        if ((x1 - x0) % step != 0 || (z1 - z0) % step != 0 || 2 * step > std::min(x1 - x0, z1 - z0)) continue;
        forms.push_back(add_coarser(m, columns, x0, z0, x1, z1, step));
        any = true;
      }
    // The growing step in the end fits no part, which ends the loop.
    if (!any) return m;
  }
}

}  // namespace rc
