/*
 * Computes a grid of heights once, on activation or at the first query if that comes sooner, and
 * answers later queries from it. The getters and height() call build() first, so they work in any
 * order, but changing the component's fields afterwards no longer alters the grid. Each sample
 * sums octaves of value noise, scales them to hillHeight and then blends the result towards each
 * flat area in turn.
 */
#include "platform/physics/terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/engine.hpp"
#include "platform/physics/world_pose.hpp"

namespace rc {

namespace {

constexpr int kMinSamples = 2;
constexpr int kMaxSamples = 1025;
constexpr int kOctaves = 4;
constexpr std::size_t kAreaValues = 5;

// A repeatable pseudo-random value in [0, 1] for a lattice point.
float lattice(int x, int z, std::uint32_t seed) {
  // Unsigned arithmetic wraps, so negative coordinates and overflow are well defined and
  // repeatable.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24-bit integers exactly, so the quotient stays within 0 and 1.
  return float(h & 0xffffffu) / float(0xffffffu);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease; 0.25 gives
// 0.15625.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

template <class Cell>
float value_noise(float x, float z, std::uint32_t seed, Cell& cell) {
  // Floor rather than a plain cast: x = -0.3 belongs to cell -1 at 0.7, not to cell 0.
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = int(fx), iz = int(fz);
  const float tx = smooth(x - fx), tz = smooth(z - fz);
  // The seed is not compared, so a kept cell must only ever be used with one seed.
  if (!cell.known || cell.ix != ix || cell.iz != iz) {
    cell = {ix,
            iz,
            true,
            lattice(ix, iz, seed),
            lattice(ix + 1, iz, seed),
            lattice(ix, iz + 1, seed),
            lattice(ix + 1, iz + 1, seed)};
  }
  return glm::mix(glm::mix(cell.a, cell.b, tx), glm::mix(cell.c, cell.d, tx), tz);
}

}  // namespace

void Terrain::on_activate() { build(); }

// The comma operator runs build() before the member is read.
int Terrain::samples() const { return build(), samples_; }
vec2 Terrain::extent() const { return build(), extent_; }
vec2 Terrain::cell_size() const {
  build();
  return extent_ / float(samples_ - 1);
}
const std::vector<float>& Terrain::heights() const { return build(), heights_; }
float Terrain::min_height() const { return build(), min_; }
float Terrain::max_height() const { return build(), max_; }

float Terrain::generated_height(float x, float z, LatticeCell* cells) const {
  float h = 0.0f;
  if (hillHeight != 0.0f && hillSize > 0.0f) {
    float sum = 0.0f, amplitude = 1.0f, frequency = 1.0f / hillSize;
    for (int k = 0; k < kOctaves; ++k) {
      h += amplitude * value_noise(x * frequency, z * frequency, std::uint32_t(seed) + std::uint32_t(k) * 7919u,
                                   cells[std::size_t(k)]);
      sum += amplitude;
      amplitude *= 0.5f;
      frequency *= 2.0f;
    }
    // The four amplitudes sum to 1.875; dividing by that brings the noise back to 0..1 before
    // hillHeight scales it.
    h = hillHeight * h / sum;
  }
  // An incomplete last group is skipped: 12 numbers give two areas.
  for (std::size_t i = 0; i + kAreaValues <= flatAreas.size(); i += kAreaValues) {
    const float x0 = std::min(flatAreas[i], flatAreas[i + 2]), x1 = std::max(flatAreas[i], flatAreas[i + 2]);
    const float z0 = std::min(flatAreas[i + 1], flatAreas[i + 3]), z1 = std::max(flatAreas[i + 1], flatAreas[i + 3]);
    const float flat = flatAreas[i + 4];
    // Zero between the two edges, else the distance to the nearer one: x0 = 10 and x = 7 give 3.
    const float dx = std::max({x0 - x, 0.0f, x - x1});
    const float dz = std::max({z0 - z, 0.0f, z - z1});
    const float d = std::sqrt(dx * dx + dz * dz);
    // 0 keeps the flat height, 1 the hills; with a margin of 15, a point 7.5 away gets half of
    // each. Without a margin the edge is a sheer step, and this avoids dividing by zero.
    const float t = flatMargin > 0.0f ? smooth(std::min(d / flatMargin, 1.0f)) : (d > 0.0f ? 1.0f : 0.0f);
    // Blends from the result so far, so where areas overlap the later one wins.
    h = flat + (h - flat) * t;
  }
  return h;
}

void Terrain::build() const {
  if (built_) return;
  built_ = true;
  // At least two samples per side keep the divisions by samples_ - 1 valid.
  samples_ = std::clamp(resolution, kMinSamples, kMaxSamples);
  if (samples_ != resolution)
    engine().log().error("Terrain on " + object().name() + ": resolution must be from 2 to 1025, using " +
                         std::to_string(samples_));
  extent_ = size;
  if (!(size.x > 0.0f && size.y > 0.0f)) {
    engine().log().error("Terrain on " + object().name() + ": size must be positive, using 1 x 1");
    extent_ = vec2(1.0f);
  }
  if (flatAreas.size() % kAreaValues != 0)
    engine().log().error("Terrain on " + object().name() +
                         ": flatAreas takes five numbers per area (minX, minZ, maxX, maxZ, height)");
  const vec2 cell = extent_ / float(samples_ - 1);
  heights_.assign(std::size_t(samples_) * std::size_t(samples_), 0.0f);
  LatticeCell cells[kOctaves];
  for (int j = 0; j < samples_; ++j)
    for (int i = 0; i < samples_; ++i)
      heights_[std::size_t(j) * std::size_t(samples_) + std::size_t(i)] =
          generated_height(-extent_.x * 0.5f + float(i) * cell.x, -extent_.y * 0.5f + float(j) * cell.y, cells);
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  min_ = *lo;
  max_ = *hi;
}

float Terrain::height(float x, float z) const {
  build();
  const vec2 cell = extent_ / float(samples_ - 1);
  const float gx = std::clamp((x + extent_.x * 0.5f) / cell.x, 0.0f, float(samples_ - 1));
  const float gz = std::clamp((z + extent_.y * 0.5f) / cell.y, 0.0f, float(samples_ - 1));
  // On the far edge the last cell is used, so i + 1 stays in the grid: with 129 samples, gx = 128
  // gives i = 127 and fx = 1.
  const int i = std::min(int(gx), samples_ - 2), j = std::min(int(gz), samples_ - 2);
  const float fx = gx - float(i), fz = gz - float(j);
  auto at = [&](int a, int b) { return heights_[std::size_t(b) * std::size_t(samples_) + std::size_t(a)]; };
  // Each cell is split along the diagonal from (i + 1, j) to (i, j + 1), as Bullet's heightfield does.
  if (fx + fz <= 1.0f) return at(i, j) + fx * (at(i + 1, j) - at(i, j)) + fz * (at(i, j + 1) - at(i, j));
  // The other triangle is measured back from its own corner (i + 1, j + 1).
  return at(i + 1, j + 1) + (1.0f - fx) * (at(i, j + 1) - at(i + 1, j + 1)) +
         (1.0f - fz) * (at(i + 1, j) - at(i + 1, j + 1));
}

float Terrain::world_height(vec3 world) const {
  const WorldPose p = world_pose(object());
  // Undoes position and scale only: an object at x = 100 with scale 2 maps world x = 110 to local
  // 5.
  const vec3 local = (world - p.position) / p.scale;
  return p.position.y + p.scale.y * height(local.x, local.z);
}

}  // namespace rc
