#pragma once
// A picture in memory: RGBA8 pixels, straight (not premultiplied) alpha, top row first. The game
// draws its art in code into these; the renderer uploads each to the GPU once, when first drawn.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kel {

class Texture {
 public:
  // Starts fully transparent. A negative size is taken as 0.
  Texture(std::string name, int width, int height);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Components are 0 … 1 and clamped; points outside the picture are ignored (read as 0).
  void SetPixel(int x, int y, glm::vec4 rgba);
  glm::vec4 GetPixel(int x, int y) const;
  // Changed pixels are uploaded again before the next draw.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  // Unique for the life of the program, so a GPU copy is never mistaken for that of a texture
  // that was freed and whose memory was reused.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  uint64_t id_;
};

using TexturePtr = std::shared_ptr<const Texture>;

inline std::shared_ptr<Texture> MakeTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height);
}

}  // namespace kel
