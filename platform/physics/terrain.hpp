#pragma once
// A procedural landscape: a square grid of heights over `size` (x by z, centred on the object),
// rolling hills from seeded value noise, and flat rectangles (runways, fields) that the hills ease
// into over `flatMargin`. TerrainCollider makes it solid; the renderer draws the same grid.
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Terrain : public Component {
 public:
  vec2 size{200.0f, 200.0f};  // extent along x and z
  int resolution = 129;       // samples per side
  float hillHeight = 10.0f;   // highest a hill can rise above the object
  float hillSize = 50.0f;     // typical width of a hill
  int seed = 1;
  // Five numbers per area, in the object's space: minX, minZ, maxX, maxZ, height.
  std::vector<float> flatAreas;
  float flatMargin = 15.0f;  // width of the slope from a flat area's edge to the hills

  static void describe(Schema<Terrain>& s) {
    s.field("size", &Terrain::size).field("resolution", &Terrain::resolution);
    s.field("hillHeight", &Terrain::hillHeight).field("hillSize", &Terrain::hillSize).field("seed", &Terrain::seed);
    s.field("flatAreas", &Terrain::flatAreas).field("flatMargin", &Terrain::flatMargin);
  }

  // Before the first frame: the heights are computed from the fields.
  void on_activate() override;

  // The grid, computed on first use from the fields as they are then.
  int samples() const;     // per side
  vec2 extent() const;     // the size actually used
  vec2 cell_size() const;  // distance between neighbouring samples
  // samples() × samples() heights in the object's space, row by row along z, each row along x;
  // sample (i, j) lies at x = -extent.x / 2 + i × cell.x, z = -extent.y / 2 + j × cell.y.
  const std::vector<float>& heights() const;
  float min_height() const;
  float max_height() const;

  // The surface height at (x, z) of the object's space, exactly on the collider's triangles;
  // points outside the grid take the nearest edge.
  float height(float x, float z) const;
  // The world height of the surface below a world point (the terrain object is not rotated).
  float world_height(vec3 world) const;

 private:
  // The four noise lattice values around a cell, kept while neighbouring samples fall in the
  // same cell (a hill spans many samples), so a grid asks for each cell's values once per row.
  struct LatticeCell {
    int ix = 0, iz = 0;
    bool known = false;
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  };
  void build() const;
  // `cells`: one per octave of the noise.
  float generated_height(float x, float z, LatticeCell* cells) const;

  mutable bool built_ = false;
  mutable int samples_ = 0;
  mutable vec2 extent_{0.0f};
  mutable float min_ = 0.0f, max_ = 0.0f;
  mutable std::vector<float> heights_;
};

}  // namespace rc
