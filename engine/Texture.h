#pragma once
// A picture in memory: RGBA8 pixels, straight (not premultiplied) alpha, top row first. The game
// draws its art in code into these; the renderer uploads each to the GPU once, when first drawn.
//
// Most of the game's art is made with Later: its size is known at once and its pixels are painted
// the first time anyone asks for them (a draw, a screenshot, a painter that builds on it) or ahead
// of time by the ContentPainter's workers. A run that never shows a picture never pays for it.
#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kel {

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // Paints a picture of the promised size, from what it captured alone: no shared state that
  // changes, no text (fonts stay on the main thread), so the pixels are the same whichever thread
  // paints them and whenever.
  using Painter = std::function<std::shared_ptr<Texture>()>;

  // Starts fully transparent. A negative size is taken as 0.
  Texture(std::string name, int width, int height);
  // Use Later.
  struct LaterTag {};
  Texture(LaterTag, std::string name, int width, int height, Painter painter);

  // A picture whose pixels `paint` makes when first wanted. A painter that returns nothing, or a
  // picture of another size, leaves it transparent, with a log line.
  static std::shared_ptr<Texture> Later(std::string name, int width, int height, Painter paint);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<uint8_t>& pixels() {
    Realise();
    return pixels_;
  }
  const std::vector<uint8_t>& pixels() const {
    Realise();
    return pixels_;
  }

  // Components are 0 … 1 and clamped; points outside the picture are ignored (read as 0).
  void SetPixel(int x, int y, glm::vec4 rgba);
  glm::vec4 GetPixel(int x, int y) const;
  // Changed pixels are uploaded again before the next draw.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }
  // Unique for the life of the program, so a GPU copy is never mistaken for that of a texture
  // that was freed and whose memory was reused.
  uint64_t id() const { return id_; }

  // Made by Later.
  bool later() const { return static_cast<bool>(painter_); }
  // The pixels are there (for a picture made in place, unless it is packed).
  bool painted() const { return painted_.load(std::memory_order_acquire); }
  // Paints now unless done; safe from any thread, and two threads never paint one picture twice.
  void Realise() const {
    if (!painted()) PaintNow();
  }
  // The pixels, copied while nothing can free them: what a painter on a worker thread reads of
  // another picture, which the main thread may release once it is uploaded.
  std::vector<uint8_t> CopyPixels() const;
  // Frees the pixels of a picture made by Later, once its GPU copy stands in for them; the next
  // use paints them again. A picture made in place keeps its pixels (false).
  bool ReleasePixels() const;
  // Squeezes the pixels of a picture made in place while nothing reads them (one on the GPU, a
  // language's name until it is picked); the next use unpacks them exactly as they were. Of a
  // picture that is white throughout, as text is, only the alpha is kept. False when that
  // would not save much, or for a picture made by Later (ReleasePixels lets go of those).
  bool Pack() const;

  // A few numbers worked out from the pixels that a reader needs after they are let go (where a
  // ring's light lies, say), so that it never has them painted again for that. The measure runs
  // on the pixels (RGBA rows, top first) at once if they are there, else as soon as they are
  // painted, on whichever thread paints them; it reads nothing else. A picture keeps one
  // measure, the last given.
  using Measure = std::function<glm::vec4(const uint8_t* rgba, int width, int height)>;
  void KeepMeasure(Measure measure) const;
  // The measure's result, once the pixels have been there; false before, or with no measure.
  bool Measured(glm::vec4* result) const;

 private:
  void PaintNow() const;
  void Unpack() const;

  std::string name_;
  int width_;
  int height_;
  Painter painter_;
  mutable std::mutex paintMutex_;
  mutable std::atomic<bool> painted_{true};
  mutable std::vector<uint8_t> pixels_;
  // A picture made in place, packed: its pixels deflated, or only their alpha if `packedWhite_`.
  mutable std::vector<uint8_t> packed_;
  mutable bool packedWhite_ = false;
  mutable Measure measure_;
  mutable glm::vec4 measured_{0.0f};
  mutable bool measureKnown_ = false;
  uint64_t version_ = 1;
  uint64_t id_;
};

using TexturePtr = std::shared_ptr<const Texture>;

inline std::shared_ptr<Texture> MakeTexture(std::string name, int width, int height) {
  return std::make_shared<Texture>(std::move(name), width, height);
}

}  // namespace kel
