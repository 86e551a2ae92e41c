#pragma once
// What a camera sees of the static scenery, worked out on the CPU each frame: the instances to
// draw, grouped by the shared mesh each is drawn with.
//
// The pieces (one per primitive: its model matrix and tint, nothing of its mesh) are kept by
// cells of the ground, so a cell out of view costs one box test. The cells in view are taken
// nearest first; the round shapes of each are drawn into a small occlusion buffer (a section
// through each, inside what GL draws), and a cell or a piece that lies wholly behind nearer
// ones, or wholly under the terrain drawn in the frame, is left out: the picture is the same,
// with much less for GL to throw away.
//
// A round piece far away is drawn in one of its shape's coarser forms, the one with the fewest
// segments whose outline stays within kOutlineTolerance pixels of the circle (as a shape drawn
// on its own), judged from the nearest point of its cell, down to three segments. A cell wholly
// beyond the fog's end is left out: there it would be drawn in the fog's colour, as the ground or
// the sky behind it is.
#include <cstdint>
#include <vector>

#include "platform/render/cull/ground_occlusion.hpp"
#include "platform/render/cull/instance.hpp"
#include "platform/render/cull/occlusion_buffer.hpp"
#include "platform/render/cull/view_math.hpp"

namespace rc {

// Round shapes far away keep at least this many segments (static scenery: three), and their
// outline stays within this many pixels of the full one.
inline constexpr int kMinDistantSegments = 4;
inline constexpr float kOutlineTolerance = 0.5f;

class StaticPick {
 public:
  // One form a shape is drawn in: its segments (0: not round) and the mesh it is drawn with.
  struct Form {
    int segments;
    std::uint32_t mesh;
  };
  // The forms of one shape at one full segment count, `count` of them from `first` in the forms
  // list, most segments first.
  struct Family {
    std::uint32_t first, count;
  };
  // A primitive of the scenery.
  struct Piece {
    Instance instance;
    float radius;        // of a sphere about its centre, the model's translation
    float round_radius;  // of the round outline its segments follow (world units)
    float top;           // its top's radius as a share of its bottom's (cylinder 1, cone 0; < 0: hides nothing)
    std::uint32_t family;
  };
  // Of one frame: `count` instances from `first`, drawn with mesh `mesh`.
  struct Run {
    std::uint32_t mesh, first, count;
  };
  struct View {
    mat4 view_proj;
    vec3 eye;
    float pixels_per_unit;  // one unit at unit distance spans this many pixels
    glm::ivec2 viewport;
    // From this distance on everything is drawn in the fog's own colour, as the ground and the
    // sky behind it are: pieces wholly that far are left out (infinity: no fog).
    float fog_end;
  };

  static constexpr float kCellSize = 48.0f;
  // Cells are judged in view by blocks of this many cells a side first, so that a large scenery
  // mostly out of view or in the fog costs a test per block.
  static constexpr int kBlockCells = 8;

  // Replaces what is picked from; `meshes` is one more than the largest mesh a form names.
  void set(std::vector<Piece> pieces, std::vector<Family> families, std::vector<Form> forms, std::size_t meshes);
  // The terrain drawn this frame, or none: what lies wholly under it is left out.
  void set_ground(const Terrain* terrain, const mat4& model);
  // A frame's pick; asks the heap for nothing once the viewport has been seen.
  void pick(const View& view);

  std::size_t size() const { return pieces_.size(); }
  // Of the last pick: the instances, grouped in runs by mesh, nearest cells first in each run.
  const std::vector<Instance>& instances() const { return instances_; }
  const std::vector<Run>& runs() const { return runs_; }
  // Of the last pick: the pieces in cells in view short of the fog, and those of them drawn.
  std::size_t in_view() const { return in_view_; }
  std::size_t drawn() const { return drawn_; }

 private:
  struct Cell {
    vec3 lo, hi;
    std::uint32_t first = 0, count = 0;
  };
  struct VisibleCell {
    float distance2;
    std::uint32_t cell;
  };
  struct Chosen {
    std::uint32_t piece, form;
  };
  struct Planes {
    vec4 near, far;  // inside positive, in world units
  };
  // A piece's centre and half axes in clip space, as the occlusion tests take them.
  struct Clipped {
    vec4 centre, x, y, z;
  };
  // Of the cell being picked, a piece not hidden so far, kept as it was judged.
  struct Shown {
    Chosen chosen;
    Clipped clipped;
  };
  // The form a piece is drawn in, as an index into forms_.
  std::uint32_t form_for(const Piece& p, float distance, float pixels_per_unit) const;
  void add_occluder(const Piece& p, std::uint32_t form, vec3 eye, const Planes& planes);
  Clipped clipped(const Piece& p) const;
  bool hidden(const Piece& p, const Clipped& c) const;
  void gather_cell(const Cell& c, float distance, vec3 eye, float pixels_per_unit, const Planes& planes);

  std::vector<Piece> pieces_;  // by cell
  std::vector<Family> families_;
  std::vector<Form> forms_;
  // The corners of each round form's polygon, (cos, sin) of each, from corners_from_[form].
  std::vector<vec2> corners_;
  std::vector<std::uint32_t> corners_from_;
  std::vector<Cell> cells_;   // by block
  std::vector<Cell> blocks_;  // each a run of cells: `count` from `first`
  OcclusionBuffer occlusion_;
  GroundOcclusion ground_;
  bool ground_seen_ = false;  // of this frame's pick: whether ground_ judges
  // Kept between frames, so a frame asks the heap for nothing.
  std::vector<VisibleCell> visible_;
  std::vector<Shown> shown_;    // of the cell being picked
  std::vector<Chosen> chosen_;  // of the frame, nearest cells first
  std::vector<std::uint32_t> per_mesh_;
  std::vector<Instance> instances_;
  std::vector<Run> runs_;
  std::size_t in_view_ = 0, drawn_ = 0;
};

}  // namespace rc
