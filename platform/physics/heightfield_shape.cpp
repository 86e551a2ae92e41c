#include "platform/physics/heightfield_shape.hpp"

#include <algorithm>

namespace rc {

HeightfieldShape::HeightfieldShape(int columns, int rows, const float* heights, float min_height, float max_height)
    : btHeightfieldTerrainShape(columns, rows, heights, min_height, max_height, 1, false) {
  const int cells_x = columns - 1, cells_z = rows - 1;
  blocks_x_ = std::max(0, (cells_x + kBlockCells - 1) / kBlockCells);
  blocks_z_ = std::max(0, (cells_z + kBlockCells - 1) / kBlockCells);
  raw_.assign(std::size_t(blocks_x_) * std::size_t(blocks_z_), Range(0, 0));
  for (int bz = 0; bz < blocks_z_; ++bz) {
    for (int bx = 0; bx < blocks_x_; ++bx) {
      // A block's cells use the vertices up to and including the next block's first row and column.
      const int x0 = bx * kBlockCells, x1 = std::min(x0 + kBlockCells, cells_x);
      const int z0 = bz * kBlockCells, z1 = std::min(z0 + kBlockCells, cells_z);
      Range r(heights[std::size_t(z0) * std::size_t(columns) + std::size_t(x0)],
              heights[std::size_t(z0) * std::size_t(columns) + std::size_t(x0)]);
      for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
          const float h = heights[std::size_t(z) * std::size_t(columns) + std::size_t(x)];
          r.min = std::min(r.min, h);
          r.max = std::max(r.max, h);
        }
      }
      raw_[std::size_t(bz) * std::size_t(blocks_x_) + std::size_t(bx)] = r;
    }
  }
}

HeightfieldShape::Range HeightfieldShape::block_range(int bx, int bz) const {
  // Bullet's vertex height is (stored - origin) x scale. Rounding keeps the order of the values,
  // so the ends of the stored range map to the ends of the vertices' range, swapped by a
  // mirroring scale.
  const Range& r = raw_[std::size_t(bz) * std::size_t(blocks_x_) + std::size_t(bx)];
  const btScalar lo = (r.min - m_localOrigin[1]) * m_localScaling[1];
  const btScalar hi = (r.max - m_localOrigin[1]) * m_localScaling[1];
  return lo <= hi ? Range(lo, hi) : Range(hi, lo);
}

void HeightfieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                           const btVector3& aabbMax) const {
  // The patch of cells Bullet walks for this box, worked out as Bullet does.
  const btVector3 inverse(1.f / m_localScaling[0], 1.f / m_localScaling[1], 1.f / m_localScaling[2]);
  const btVector3 local_min = aabbMin * inverse + m_localOrigin;
  const btVector3 local_max = aabbMax * inverse + m_localOrigin;
  int qmin[3], qmax[3];
  quantizeWithClamp(qmin, local_min, 0);
  quantizeWithClamp(qmax, local_max, 1);
  const int start_x = std::max(qmin[0] - 1, 0), end_x = std::min(qmax[0] + 1, m_heightStickWidth - 1);
  const int start_z = std::max(qmin[2] - 1, 0), end_z = std::min(qmax[2] + 1, m_heightStickLength - 1);
  if (start_x >= end_x || start_z >= end_z) return;

  const Range wanted(aabbMin[1], aabbMax[1]);
  const int bx0 = start_x / kBlockCells, bx1 = (end_x - 1) / kBlockCells;
  const int bz0 = start_z / kBlockCells, bz1 = (end_z - 1) / kBlockCells;
  for (int bz = bz0; bz <= bz1; ++bz) {
    for (int bx = bx0; bx <= bx1; ++bx) {
      if (block_range(bx, bz).overlaps(wanted)) {
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
      }
    }
  }
}

}  // namespace rc
