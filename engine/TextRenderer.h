#pragma once
// Text on a quad, drawn like a sprite. The picture is rasterised at the size the text appears on
// screen (cached, so steady text costs no rasterising) and tinted by `color`.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "engine/DrawList.h"
#include "engine/Fonts.h"
#include "engine/Object.h"

namespace kel {

enum class VerticalAlign { Top, Middle, Bottom };

class TextRenderer : public Copyable<TextRenderer>, public Drawable {
 public:
  TextRenderer() = default;
  explicit TextRenderer(std::string initialText, float size = 1.0f)
      : text(std::move(initialText)), fontSize(size) {}

  std::string text;  // UTF-8; "\n" starts a line
  glm::vec4 color{1.0f};
  // World height of a line of Latin text before the object's scale. Other scripts get the same
  // letter size, so Arabic or Thai lines (with their tall marks) can be somewhat taller.
  float fontSize = 1.0f;
  // Where lines sit in the block, and which edge of the block is at the object's position
  // (Left: the object is at the left edge).
  TextAlign align = TextAlign::Center;
  VerticalAlign verticalAlign = VerticalAlign::Middle;
  FontSpec font = Fonts::Default();
  // Wraps lines wider than this (world units before the object's scale); 0 never wraps.
  float maxWidth = 0.0f;
  int layer = 0;
  int order = 0;
  BlendMode blend = BlendMode::Alpha;
  bool visible = true;

  void SetLanguage(std::string_view code) { font = Fonts::ForLanguage(code); }
  // The block's size in world units before the object's scale; (0, 0) for empty text.
  glm::vec2 LocalSize() const;

  void CollectDraws(DrawList& list) const override;

 private:
  // The picture last drawn and what it was drawn from: unchanged text skips even the cache.
  struct Drawn {
    std::string text;
    FontSpec font;
    int lineHeight = 0;
    int wrap = 0;
    TextAlign align = TextAlign::Center;
    TextImage image;
  };
  const TextImage& ImageFor(int lineHeight) const;
  mutable Drawn drawn_;
};

}  // namespace kel
