#pragma once
// Bullet's heightfield, with the height range of each block of cells kept beside it. A shape near
// the terrain asks for the triangles under its box every step; Bullet reads every vertex of that
// patch and then drops each triangle that lies wholly above or below the box. A patch whose
// blocks all lie outside the box's height range is skipped without reading a vertex: the same
// triangles reach the callback, only the ones Bullet would have dropped go unread.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

namespace rc {

class HeightfieldShape final : public btHeightfieldTerrainShape {
 public:
  // Samples `columns` x `rows` heights, row-major, read in place (they must outlive the shape).
  HeightfieldShape(int columns, int rows, const float* heights, float min_height, float max_height);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;

  static constexpr int kBlockCells = 8;

 private:
  // A block's range of vertex heights in shape space, as Bullet's vertices have them.
  Range block_range(int bx, int bz) const;

  int blocks_x_ = 0;
  int blocks_z_ = 0;
  std::vector<Range> raw_;  // each block's range of stored heights
};

}  // namespace rc
