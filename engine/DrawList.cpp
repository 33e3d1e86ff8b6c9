#include "engine/DrawList.h"

#include <algorithm>

namespace kel {

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  kept_.clear();
  nextSequence_ = 0;
}

void DrawList::AddQuad(const DrawKey& key, const glm::vec2 corners[4], glm::vec4 color,
                       glm::vec4 uvRect) {
  DrawCommand& c = commands_.emplace_back();
  c.key = key;
  c.sequence = nextSequence_++;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.vertexCount = 4;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.indexCount = 6;
  // v0 is the top row, so the bottom corners take v1.
  vertices_.push_back({corners[0], color, {uvRect.x, uvRect.w}});
  vertices_.push_back({corners[1], color, {uvRect.z, uvRect.w}});
  vertices_.push_back({corners[2], color, {uvRect.z, uvRect.y}});
  vertices_.push_back({corners[3], color, {uvRect.x, uvRect.y}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(i);
}

void DrawList::AddTriangles(const DrawKey& key, const std::vector<DrawVertex>& vertices,
                            const std::vector<int>& indices) {
  AddTriangles(key, vertices.data(), vertices.size(), indices.data(), indices.size());
}

void DrawList::AddTriangles(const DrawKey& key, const DrawVertex* vertices, size_t vertexCount,
                            const int* indices, size_t indexCount) {
  if (vertexCount == 0 || indexCount < 3) return;
  for (size_t i = 0; i < indexCount; ++i) {
    if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertexCount) return;
  }
  // Whole triangles only: a stray last index or two would join the next command's vertices.
  indexCount -= indexCount % 3;
  DrawCommand& c = commands_.emplace_back();
  c.key = key;
  c.sequence = nextSequence_++;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  c.vertexCount = static_cast<uint32_t>(vertexCount);
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.indexCount = static_cast<uint32_t>(indexCount);
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  indices_.insert(indices_.end(), indices, indices + indexCount);
}

void DrawList::SortInto(std::vector<const DrawCommand*>& out) const {
  out.clear();
  out.reserve(commands_.size());
  for (const DrawCommand& c : commands_) out.push_back(&c);
  // Sequences are unique, so this order is total and a plain sort is stable enough.
  std::sort(out.begin(), out.end(), [](const DrawCommand* a, const DrawCommand* b) {
    if (a->key.layer != b->key.layer) return a->key.layer < b->key.layer;
    if (a->key.order != b->key.order) return a->key.order < b->key.order;
    return a->sequence < b->sequence;
  });
}

std::vector<const DrawCommand*> DrawList::Sorted() const {
  std::vector<const DrawCommand*> out;
  SortInto(out);
  return out;
}

}  // namespace kel
