/*
 * Puts a mesh's vertices and indices into GL buffers and records their layout in one vertex array,
 * so that drawing takes just bind() and then a draw(). The constructor enables the per-instance
 * attributes but gives them no data: InstanceBuffer::bind_at has to point them at its buffer, with
 * this vertex array bound, before the draw. Each GL name has one owner, and a moved-from mesh is
 * left empty.
 */
#include "platform/render/gl/gl_mesh.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/render/gl/instance_buffer.hpp"

namespace rc {

GlMesh::GlMesh(const MeshData& data) {
  // An empty mesh makes no GL objects; draw(instances) then does nothing because count_ stays 0.
  if (data.empty()) return;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it must be made while vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  // Locations 3 to 7, five vec4s; the divisor of 1 moves them on once per instance instead of once
  // per vertex.
  for (GLuint a = InstanceBuffer::kFirstAttribute; a < InstanceBuffer::kFirstAttribute + 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  count_ = GLsizei(data.indices.size());
  parts_ = data.parts;
  coarser_ = data.coarser;
}

GlMesh::GlMesh(GlMesh&& o) noexcept
    : vao_(std::exchange(o.vao_, 0)),
      vbo_(std::exchange(o.vbo_, 0)),
      ibo_(std::exchange(o.ibo_, 0)),
      count_(std::exchange(o.count_, 0)),
      parts_(std::move(o.parts_)),
      coarser_(std::move(o.coarser_)) {}

GlMesh& GlMesh::operator=(GlMesh&& o) noexcept {
  if (this != &o) {
    // Frees the names held so far, which would leak if simply overwritten.
    release();
    vao_ = std::exchange(o.vao_, 0);
    vbo_ = std::exchange(o.vbo_, 0);
    ibo_ = std::exchange(o.ibo_, 0);
    count_ = std::exchange(o.count_, 0);
    parts_ = std::move(o.parts_);
    coarser_ = std::move(o.coarser_);
  }
  return *this;
}

GlMesh::~GlMesh() { release(); }

void GlMesh::release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
  count_ = 0;
  parts_.clear();
  coarser_.clear();
}

void GlMesh::bind() const { glBindVertexArray(vao_); }

void GlMesh::draw(GLsizei instances) const {
  if (count_) glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, instances);
}

void GlMesh::draw(std::uint32_t first, std::uint32_t count, GLsizei instances) const {
  if (!count) return;
  // With an element buffer bound, the pointer argument is a byte offset: `first` = 6 gives 24.
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(std::uintptr_t(first) * sizeof(std::uint32_t)), instances);
}

}  // namespace rc
