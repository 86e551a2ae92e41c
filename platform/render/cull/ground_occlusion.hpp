#pragma once
// Which boxes of static scenery lie wholly under the terrain drawn in the same frame, as seen by an
// eye above it: every ray from such an eye to a point under the ground meets the ground's surface
// first, so GL would hide the box at every pixel.
//
// The terrain's far parts are drawn in coarser forms that stay within kTerrainTolerance pixels of
// the full surface; a box counts as under the ground only when it lies deeper than twice what
// that allows at its distance, plus a slack. The eye must be over the terrain with the near
// plane's corners clear above it, so the surface a ray meets is not cut away by the near plane.
#include <vector>

#include "platform/render/cull/view_math.hpp"

namespace rc {

class Terrain;

// The renderer draws each terrain part in its coarsest form whose surface stays this close to
// the full one (pixels).
inline constexpr float kTerrainTolerance = 1.0f;

class GroundOcclusion {
 public:
  struct Box {
    vec3 centre, half;  // lined up with the world's axes
  };
  // The boxes to judge, in the order under() takes them.
  void set_boxes(std::vector<Box> boxes);
  // The terrain drawn this frame with this model matrix, or none. Only a terrain that is moved
  // and scaled, not turned, is used. Measures the boxes again only when it or they changed (with
  // no boxes, it does nothing at all).
  void set_terrain(const Terrain* terrain, const mat4& model);
  // For a frame: whether `eye` sees the terrain from above, clear of it by the reach of the near
  // plane of `view_proj`. under() answers false until this answered true.
  bool begin(vec3 eye, const mat4& view_proj, float pixels_per_unit);
  // Whether box `i` lies wholly under the terrain for the eye of the last begin().
  bool under(std::size_t i) const;

 private:
  struct Depth {
    float below = 0.0f;                   // how far the lowest ground over the box is above its top (< 0: not under)
    float lowest = 0.0f, highest = 0.0f;  // the ground's heights over it
  };
  // The least and the most height of the full surface over a world rectangle in x and z; false
  // where it leaves the terrain.
  bool ground_over(vec2 lo, vec2 hi, float& lowest, float& highest) const;
  void measure();

  std::vector<Box> boxes_;
  std::vector<Depth> depths_;
  bool measured_ = false;
  const Terrain* terrain_ = nullptr;
  std::vector<float> heights_;  // the terrain's, as measured
  vec3 origin_{0.0f}, scale_{1.0f};
  int samples_ = 0;
  vec2 extent_{0.0f}, cell_{0.0f};
  // Of the last begin().
  bool seen_ = false;
  vec3 eye_{0.0f};
  float per_distance_ = 0.0f;  // the allowed departure of the drawn surface per unit of distance
  float slack_ = 0.0f;
};

}  // namespace rc
