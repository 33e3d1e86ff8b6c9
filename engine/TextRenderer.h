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
  // When set, the room the block must stay inside (world units before the object's scale), for
  // words that are longer in one language than another: a block too big is drawn smaller, down
  // to kFitShrink of its size on one line, and past that wrapped to the box's width and made as
  // small as it takes. maxWidth is not used then.
  glm::vec2 fitBox{0.0f};
  static constexpr float kFitShrink = 0.72f;
  int layer = 0;
  int order = 0;
  BlendMode blend = BlendMode::Alpha;
  bool visible = true;

  void SetLanguage(std::string_view code) { font = Fonts::ForLanguage(code); }
  // The block's size in world units before the object's scale; (0, 0) for empty text.
  glm::vec2 LocalSize() const;

  // The letter size and wrapping width the text is drawn at, after fitting into fitBox.
  float DrawnFontSize() const { return Fitted().fontSize; }
  float DrawnMaxWidth() const { return Fitted().maxWidth; }

  void CollectDraws(DrawList& list) const override;

 private:
  struct Fit {
    std::string text;
    FontSpec font;
    float fontSize = 0.0f, maxWidth = 0.0f;
    glm::vec2 box{0.0f};
    TextAlign align = TextAlign::Center;
    bool valid = false;
    float fittedSize = 0.0f, fittedWidth = 0.0f;
  };
  struct Sizes {
    float fontSize, maxWidth;
  };
  Sizes Fitted() const;
  mutable Fit fit_;
  const TextImage& ImageFor(int lineHeight) const;
  // The picture last drawn and what it was drawn from: unchanged text skips even the cache.
  mutable Fonts::CachedText drawn_;
};

}  // namespace kel
