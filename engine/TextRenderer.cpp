#include "engine/TextRenderer.h"

#include <cmath>

namespace kel {

namespace {

// Rasterising sizes come in steps of about 3%, so text that grows or shrinks (pop-ups, pulses)
// reuses a few pictures instead of drawing a new one every frame.
int QuantizedLineHeight(float pixels) {
  if (!(pixels >= 0.5f)) return 0;
  int h = std::max(6, static_cast<int>(std::lround(pixels)));
  if (h <= 32) return h;
  int step = h / 32;
  return (h + step / 2) / step * step;
}

// Pixels of the picture per world unit at the layout's size.
float PictureScale(const TextImage& image, float fontSize) {
  return static_cast<float>(image.lineHeight) / fontSize;
}

}  // namespace

const TextImage& TextRenderer::ImageFor(int lineHeight) const {
  int wrap = maxWidth > 0.0f && fontSize > 0.0f
                 ? std::max(1, static_cast<int>(std::lround(
                                   maxWidth * static_cast<float>(lineHeight) / fontSize)))
                 : 0;
  if (drawn_.lineHeight != lineHeight || drawn_.wrap != wrap || drawn_.align != align ||
      drawn_.text != text || !(drawn_.font == font)) {
    drawn_.text = text;
    drawn_.font = font;
    drawn_.lineHeight = lineHeight;
    drawn_.wrap = wrap;
    drawn_.align = align;
    drawn_.image = Fonts::Render(text, font, lineHeight, wrap, align);
  }
  return drawn_.image;
}

glm::vec2 TextRenderer::LocalSize() const {
  if (text.empty() || fontSize <= 0.0f) return glm::vec2(0.0f);
  const TextImage& image = ImageFor(drawn_.lineHeight > 0 ? drawn_.lineHeight : 64);
  if (!image.texture) return glm::vec2(0.0f);
  return glm::vec2(image.texture->width(), image.texture->height()) / PictureScale(image, fontSize);
}

void TextRenderer::CollectDraws(DrawList& list) const {
  if (!visible || text.empty() || color.a <= 0.0f || fontSize <= 0.0f) return;
  const glm::mat4 world = object().localToWorldMatrix();
  // The whole turn and scale (not the flattened one), so a flip does not re-rasterise each frame.
  float scale = glm::length(glm::vec3(world[1]));
  int lineHeight = QuantizedLineHeight(fontSize * scale * list.pixelsPerUnit());
  if (lineHeight == 0) return;
  const TextImage& image = ImageFor(lineHeight);
  if (!image.texture) return;
  glm::vec2 size =
      glm::vec2(image.texture->width(), image.texture->height()) / PictureScale(image, fontSize);
  glm::vec2 lo;
  lo.x = align == TextAlign::Left ? 0.0f : align == TextAlign::Right ? -size.x : -size.x * 0.5f;
  lo.y = verticalAlign == VerticalAlign::Bottom ? 0.0f
         : verticalAlign == VerticalAlign::Top  ? -size.y
                                                : -size.y * 0.5f;
  glm::vec2 hi = lo + size;
  const glm::vec2 local[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  glm::vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(world * glm::vec4(local[i], 0.0f, 1.0f));
  list.Keep(image.texture);
  list.AddQuad(DrawKey{layer, order, image.texture.get(), blend}, corners, color);
}

}  // namespace kel
