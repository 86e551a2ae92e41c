#pragma once
// A mesh uploaded to the GPU (vertex array, vertex and index buffers), deleted with its owner.
#include <epoxy/gl.h>

#include <vector>

#include "platform/render/mesh_data.hpp"

namespace rc {

class GlMesh {
 public:
  GlMesh() = default;
  explicit GlMesh(const MeshData& data);
  GlMesh(GlMesh&& o) noexcept;
  GlMesh& operator=(GlMesh&& o) noexcept;
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;
  ~GlMesh();

  bool empty() const { return count_ == 0; }
  // Binds the vertex array: attribute locations 0 position, 1 normal, 2 colour, and from 3 on
  // the per-instance attributes, which InstanceBuffer::bind_at points at their data.
  void bind() const;
  // Draws the bound mesh `instances` times, whole or one of the parts of the mesh data it was
  // made from.
  void draw(GLsizei instances) const;
  const std::vector<MeshPart>& parts() const { return parts_; }
  const std::vector<std::vector<CoarserForm>>& coarser() const { return coarser_; }
  void draw(const MeshPart& part, GLsizei instances) const { draw(part.first, part.count, instances); }
  // Draws `count` of the indices from `first`.
  void draw(std::uint32_t first, std::uint32_t count, GLsizei instances) const;

 private:
  void release();
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
  std::vector<MeshPart> parts_;
  std::vector<std::vector<CoarserForm>> coarser_;
};

}  // namespace rc
